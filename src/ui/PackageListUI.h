#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QScrollArea>

#include "service/VersionInformation.h"
#include "ui/ListRow.h"
#include "ui/ListRowPool.h"
#include "ui/PackageDisplay.h"
#include "ui/SmoothWheelScroll.h"
#include "window/IdTimers.h"

class QLabel;
class QWheelEvent;

namespace orlo::window {
class WindowImplBase;
}

namespace orlo::ui {

// The program's list: the package list and the three version lists of the main window. The
// mouse wheel scrolls with a decelerating glide instead of fixed steps.
//
// The list keeps its rows as data and builds controls only for the rows in view: a control
// goes from row to row as the list scrolls, so filling a list costs about the same for ten rows
// as for ten thousand. Controls are built from a row layout that is read and kept on first use,
// then reused for every control of this list. Every row is 30 pixels high.
//
// Rows carry their record's id as decimal user data, and so do the controls that show them
// (window::GetUserData) and their delete and release buttons, whose tag is the row control;
// that is how the window finds a row again. The buttons sit directly in the row control, so the
// list is the fourth ancestor of a button. UI thread only.
class CPackageListUI final : public QScrollArea {
public:
    // `window` receives the notifications of the rows' buttons; null for a list of no window.
    explicit CPackageListUI(window::WindowImplBase* window, QWidget* parent = nullptr);
    ~CPackageListUI() override;
    CPackageListUI(const CPackageListUI&) = delete;
    CPackageListUI& operator=(const CPackageListUI&) = delete;

    // Appends one package row; false when the row layout cannot be built.
    bool AddPackageRow(const PackageDisplayRecord& record);
    // Appends one version row (name, package, description, time, delete and release buttons).
    bool AddVersionRow(const service::VersionInformation& version);

    int GetCount() const { return static_cast<int>(rows_.size()); }
    // The control that shows row `index`: for a built row only while it is in view (see
    // EnsureVisible), for a row added as a control always. Null otherwise.
    QWidget* GetItemAt(int index) const;
    // The user data of row `index`; empty out of range.
    QString GetItemUserData(int index) const;
    // The text that the named label of row `index` shows, in view or not; empty when the row has
    // no such label.
    QString GetItemText(int index, QStringView label) const;
    // The first row whose user data is `userData`; -1 when there is none.
    int IndexOf(const QString& userData) const;
    // Scrolls as little as needed for row `index` to be in view.
    void EnsureVisible(int index);

    // Sets the state label of package row `index` (its text and the tone that colours it);
    // false for a row of another kind or out of range.
    bool SetPackageState(int index, const QString& text, const QString& tone);

    // Appends a row shown by a control of its own; anything but a list row (or null) is
    // refused. The list owns the control from then on.
    bool Add(QWidget* control);
    // Removes the row that `control` shows; false for null or a control that shows no row.
    bool Remove(QWidget* control);
    bool RemoveAt(int index);
    void RemoveAll();

    const SmoothWheelScroll& Wheel() const { return wheel_; }

    // A short text shown in place of the rows while there are none (also set by the skin's
    // "emptyText" property); empty for none.
    void SetEmptyText(const QString& text);
    QString EmptyText() const;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool AppendRow(ListRow row);
    // Rows [first, end) are at least partly in view.
    std::pair<int, int> RowsInView() const;
    // Sizes the rows' area to the rows and the view, then shows the rows in view.
    void Relayout();
    void RelayoutLater();
    // Gives each row in view a control (keeping the ones that show it already) and frees the
    // controls of rows out of view.
    void ShowRowsInView();
    void Place(QWidget* control, int index) const;
    void OnTimer(unsigned id);
    void StopGlide();
    void ShowEmptyText();

    window::WindowImplBase* window_;
    QWidget* content_;
    QLabel* emptyLabel_;
    std::vector<ListRow> rows_;  // in display order
    std::uint64_t lastSerial_ = 0;
    ListRowPool pool_;
    std::vector<QWidget*> shownControls_;  // of Control rows, placed in view
    bool relayoutPending_ = false;
    SmoothWheelScroll wheel_;
    int wheelDeltaLeft_ = 0;  // of a notch, from high-resolution wheels
    window::IdTimers timers_;
};

}  // namespace orlo::ui
