#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace orlo::ui {

// Keeps a list's column header over the columns of its rows. The header is a separate widget
// above the list; while the list shows its vertical scroll bar the rows are narrower by the
// bar's width, so the header's right margin grows by as much and the fixed-width columns on the
// right stay in line. UI thread only.
class ListHeaderAlignment final : public QObject {
public:
    // Follows `list` for as long as both live; the header owns what it attaches. Nothing happens
    // when either is null or the header has no layout.
    static void Attach(QWidget* header, QAbstractScrollArea* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListHeaderAlignment(QWidget* header, QAbstractScrollArea* list);
    void Update();

    QWidget* header_;  // the parent
    QPointer<QAbstractScrollArea> list_;
    QMargins headerMargins_;  // as the skin gave them
};

}  // namespace orlo::ui
