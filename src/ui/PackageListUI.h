#pragma once

#include <optional>
#include <vector>

#include <QScrollArea>

#include "service/VersionInformation.h"
#include "ui/PackageDisplay.h"
#include "ui/SmoothWheelScroll.h"
#include "window/IdTimers.h"
#include "window/SkinLoader.h"

class QLabel;
class QVBoxLayout;
class QWheelEvent;

namespace orlo::window {
class WindowImplBase;
}

namespace orlo::ui {

// The program's list: the package list and the three version lists of the main window. Rows
// are built from a row layout that is read and kept on first use, then reused for every row of
// this list. The mouse wheel scrolls with a decelerating glide instead of fixed steps.
//
// Rows carry their record's id as decimal user data (window::GetUserData), and so do their
// delete and release buttons, whose tag is the row; that is how the window finds a row again.
// In version rows the buttons sit directly in the row, so the list is the fourth ancestor of a
// button. UI thread only.
class CPackageListUI final : public QScrollArea {
public:
    static constexpr char16_t kPackageRowLayout[] = u"PackageList\\PackageListItem.xml";
    static constexpr char16_t kVersionRowLayout[] = u"PackageList\\VersionListItem.xml";

    // `window` receives the notifications of the rows' buttons; null for a list of no window.
    explicit CPackageListUI(window::WindowImplBase* window, QWidget* parent = nullptr);
    ~CPackageListUI() override;
    CPackageListUI(const CPackageListUI&) = delete;
    CPackageListUI& operator=(const CPackageListUI&) = delete;

    // Builds one package row and appends it; false when the row layout cannot be built.
    bool AddPackageRow(const PackageDisplayRecord& record);
    // Builds one version row (name, package, description, time, delete and release buttons).
    bool AddVersionRow(const service::VersionInformation& version);

    int GetCount() const { return static_cast<int>(rows_.size()); }
    QWidget* GetItemAt(int index) const;
    // The first row whose user data is `userData`; -1 when there is none.
    int IndexOf(const QString& userData) const;
    // Appends a row; anything but a list row (or null) is refused.
    bool Add(QWidget* control);
    // Removes and deletes the row; false for null or a control that is not a row of this list.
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
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* BuildRow(std::optional<window::SkinTemplate>& rowTemplate, const char16_t* file);
    bool AppendRow(QWidget* row);
    void OnTimer(unsigned id);
    void StopGlide();
    void ShowEmptyText();

    window::WindowImplBase* window_;
    QWidget* content_;
    QVBoxLayout* layout_;
    QLabel* emptyLabel_;
    std::vector<QWidget*> rows_;  // owned by content_, in display order
    std::optional<window::SkinTemplate> packageRowTemplate_;
    std::optional<window::SkinTemplate> versionRowTemplate_;
    SmoothWheelScroll wheel_;
    int wheelDeltaLeft_ = 0;  // of a notch, from high-resolution wheels
    window::IdTimers timers_;
};

}  // namespace orlo::ui
