#include "ui/PackageListUI.h"

#include <algorithm>
#include <cstdlib>

#include <QAbstractButton>
#include <QDynamicPropertyChangeEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/AnsiText.h"
#include "ui/ListContainerElementUI.h"
#include "window/ControlData.h"
#include "window/WindowImplBase.h"

namespace orlo::ui {
namespace {

constexpr int kRowHeight = 30;
constexpr int kRowLeftSpacing = 5;
constexpr int kWheelNotch = 120;  // angle delta of one notch, in eighths of a degree
QString Decimal(std::int32_t value) {
    return QString::number(value);
}

void SetControlText(QWidget* control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    }
}

QWidget* Part(QWidget* row, const char* name) {
    return row->findChild<QWidget*>(QString::fromLatin1(name));
}

// Sets a label of the row; a layout without it simply shows less.
void SetPartText(QWidget* row, const char* name, const QString& text, bool withToolTip = false) {
    if (QWidget* part = Part(row, name)) {
        SetControlText(part, text);
        if (withToolTip)
            part->setToolTip(text);
    }
}

void TagButton(QWidget* row, const char* name, const QString& id) {
    if (QWidget* button = Part(row, name)) {
        window::SetTag(button, reinterpret_cast<std::uintptr_t>(row));
        window::SetUserData(button, id);
    }
}

QWidget* CreateRowControl(const QString& className, QWidget* parent, const QString& /*name*/) {
    if (className.compare(QStringView(CListContainerElementUI::kClassName), Qt::CaseInsensitive) ==
        0) {
        return new CListContainerElementUI(parent);
    }
    return nullptr;
}

}  // namespace

CPackageListUI::CPackageListUI(window::WindowImplBase* window, QWidget* parent)
    : QScrollArea(parent),
      window_(window),
      content_(new QWidget),
      layout_(new QVBoxLayout(content_)),
      emptyLabel_(new QLabel(content_)),
      timers_([this](unsigned id) { OnTimer(id); }) {
    content_->setObjectName(QStringLiteral("ListContent"));
    layout_->setContentsMargins(kRowLeftSpacing, 0, 0, 0);
    layout_->setSpacing(0);
    emptyLabel_->setObjectName(QStringLiteral("ListEmptyText"));
    emptyLabel_->setProperty("skinRole", QStringLiteral("emptyState"));
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setWordWrap(true);
    emptyLabel_->setContentsMargins(24, 32, 24, 32);
    emptyLabel_->hide();
    layout_->addWidget(emptyLabel_);
    layout_->addStretch(1);
    setWidget(content_);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CPackageListUI::~CPackageListUI() = default;

QWidget* CPackageListUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return rows_[static_cast<std::size_t>(index)];
}

int CPackageListUI::IndexOf(const QString& userData) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&userData](const QWidget* row) {
        return window::GetUserData(row) == userData;
    });
    return found != rows_.end() ? static_cast<int>(found - rows_.begin()) : -1;
}

bool CPackageListUI::Add(QWidget* control) {
    if (dynamic_cast<CListContainerElementUI*>(control) == nullptr)
        return false;
    return AppendRow(control);
}

bool CPackageListUI::Remove(QWidget* control) {
    const auto found = std::find(rows_.begin(), rows_.end(), control);
    if (control == nullptr || found == rows_.end())
        return false;
    return RemoveAt(static_cast<int>(found - rows_.begin()));
}

bool CPackageListUI::RemoveAt(int index) {
    QWidget* row = GetItemAt(index);
    if (row == nullptr)
        return false;
    rows_.erase(rows_.begin() + index);
    layout_->removeWidget(row);
    // Later: the row may be the sender of the notification that removes it.
    row->hide();
    row->deleteLater();
    ShowEmptyText();
    return true;
}

void CPackageListUI::RemoveAll() {
    while (!rows_.empty())
        RemoveAt(GetCount() - 1);
}

QWidget* CPackageListUI::BuildRow(std::optional<window::SkinTemplate>& rowTemplate,
                                  const char16_t* file) {
    // A layout that could not be read is tried again for the next row.
    if (!rowTemplate || !rowTemplate->IsValid())
        rowTemplate.emplace(QStringView(file));
    if (!rowTemplate->IsValid())
        return nullptr;
    const window::LoadedLayout built = rowTemplate->Instantiate(nullptr, &CreateRowControl);
    if (!built)
        return nullptr;
    if (dynamic_cast<CListContainerElementUI*>(built.root) == nullptr) {
        delete built.root;
        return nullptr;
    }
    built.root->setFixedHeight(kRowHeight);
    return built.root;
}

bool CPackageListUI::AppendRow(QWidget* row) {
    layout_->insertWidget(GetCount(), row);
    rows_.push_back(row);
    ShowEmptyText();
    if (window_)
        window_->ConnectNotifications(row);
    return true;
}

bool CPackageListUI::AddPackageRow(const PackageDisplayRecord& record) {
    QWidget* row = BuildRow(packageRowTemplate_, kPackageRowLayout);
    if (row == nullptr)
        return false;
    const QString id = Decimal(record.packageId);
    SetPartText(row, "ItemPackageNameLabel", FromAnsi(record.name), true);
    SetPartText(row, "ItemPackageSizeLabel", Decimal(record.sizeMiB) + QStringLiteral("MB"));
    SetPartText(row, "ItemPackageUploadeTimeLabel", FromAnsi(record.uploadTime));
    SetPartText(row, "ItemPackageMD5Label", FromAnsi(record.digest), true);
    SetPartText(row, "ItemPackageIDLabel", id);
    SetPartText(row, "ItemPackageStateLabel", FromAnsi(record.stateText));
    if (QWidget* state = Part(row, "ItemPackageStateLabel"))
        state->setProperty(kStateToneProperty, QString::fromStdString(record.stateTone));
    TagButton(row, "ItemPackageDeleteBtn", id);
    window::SetUserData(row, id);
    return AppendRow(row);
}

bool CPackageListUI::AddVersionRow(const service::VersionInformation& version) {
    QWidget* row = BuildRow(versionRowTemplate_, kVersionRowLayout);
    if (row == nullptr)
        return false;
    const QString id = Decimal(version.versionId);
    SetPartText(row, "VersionListItemNameLabel", FromAnsi(version.versionName));
    SetPartText(row, "VersionListItemPackageIDLabel", Decimal(version.packageId));
    SetPartText(row, "VersionListItemDescriptionLabel", FromAnsi(version.description), true);
    SetPartText(row, "VersionListItemTimeLabel", FromAnsi(UploadTimeText(version.versionTime)));
    TagButton(row, "VersionListItemPackageDeBtn", id);
    TagButton(row, "VersionListItemReleaseBtn", id);
    window::SetUserData(row, id);
    return AppendRow(row);
}

void CPackageListUI::SetEmptyText(const QString& text) {
    emptyLabel_->setText(text);
    ShowEmptyText();
}

QString CPackageListUI::EmptyText() const {
    return emptyLabel_->text();
}

void CPackageListUI::ShowEmptyText() {
    emptyLabel_->setVisible(rows_.empty() && !emptyLabel_->text().isEmpty());
}

bool CPackageListUI::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "emptyText") {
        SetEmptyText(property("emptyText").toString());
    }
    return QScrollArea::event(event);
}

void CPackageListUI::wheelEvent(QWheelEvent* event) {
    event->accept();
    wheelDeltaLeft_ += event->angleDelta().y();
    bool kicked = false;
    while (std::abs(wheelDeltaLeft_) >= kWheelNotch) {
        const bool up = wheelDeltaLeft_ > 0;
        wheel_.Kick(up ? SmoothWheelScroll::Direction::Up : SmoothWheelScroll::Direction::Down);
        wheelDeltaLeft_ -= up ? kWheelNotch : -kWheelNotch;
        kicked = true;
    }
    if (kicked)
        timers_.Start(SmoothWheelScroll::kTimerId, SmoothWheelScroll::kTickMilliseconds);
}

void CPackageListUI::OnTimer(unsigned id) {
    if (id != SmoothWheelScroll::kTimerId)
        return;
    if (wheel_.StepsLeft() == 0) {
        StopGlide();
        return;
    }
    const std::int32_t offset = wheel_.NextOffset();
    QScrollBar* bar = verticalScrollBar();
    const int position = bar->value();
    const bool towardTop = offset > 0 && position != bar->minimum();
    const bool towardBottom = offset < 0 && position != bar->maximum();
    if (towardTop || towardBottom) {
        bar->setValue(position - offset);
        return;
    }
    StopGlide();
}

void CPackageListUI::StopGlide() {
    wheel_.Stop();
    timers_.Stop(SmoothWheelScroll::kTimerId);
}

}  // namespace orlo::ui
