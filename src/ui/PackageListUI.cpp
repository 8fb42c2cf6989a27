/*
 * Virtualised list. rows_ keeps every row as data, and ShowRowsInView gives pooled controls only
 * to the rows between the scroll position and the bottom of the viewport; Control rows that leave
 * that span are hidden. Appending defers sizing to a single queued Relayout per burst, while
 * removal relays out at once. Relayout sizes the rows' area, sets the scroll range and shows the
 * rows in view. The empty label appears only while there are no rows and its text is not empty.
 * Wheel deltas are banked per 120-unit notch and become timer-driven glide steps in wheel_.
 */
#include "ui/PackageListUI.h"

#include <algorithm>
#include <cstdlib>

#include <QDynamicPropertyChangeEvent>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/ListContainerElementUI.h"
#include "window/ControlData.h"
#include "window/WindowImplBase.h"

namespace orlo::ui {
namespace {

// Rows and the empty label start this many pixels in from the left of the rows' area.
constexpr int kRowLeftSpacing = 5;
constexpr int kWheelNotch = 120;  // angle delta of one notch, in eighths of a degree

}  // namespace

CPackageListUI::CPackageListUI(window::WindowImplBase* window, QWidget* parent)
    : QScrollArea(parent),
      window_(window),
      content_(new QWidget),
      emptyLabel_(new QLabel(content_)),
      pool_(content_,
            [this](QWidget* row) {
                // Runs for each control the pool builds, so the window receives that control's
                // notifications. window_ is declared before pool_, so it is already set.
                if (window_)
                    window_->ConnectNotifications(row);
            }),
      timers_([this](unsigned id) { OnTimer(id); }) {
    content_->setObjectName(QStringLiteral("ListContent"));
    emptyLabel_->setObjectName(QStringLiteral("ListEmptyText"));
    emptyLabel_->setProperty("skinRole", QStringLiteral("emptyState"));
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setWordWrap(true);
    emptyLabel_->setContentsMargins(24, 32, 24, 32);
    emptyLabel_->hide();
    // The rows' area is sized here (Relayout), as tall as the rows, and never by a layout.
    setWidget(content_);
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each scroll hands controls to the rows now in view.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowRowsInView(); });
}

CPackageListUI::~CPackageListUI() = default;

QWidget* CPackageListUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    const ListRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.kind == ListRowKind::Control)
        return row.control;
    // A built row has a control only while the pool shows it; the control is found by the row's
    // serial.
    const ListRowControl* control = pool_.Showing(row.serial);
    return control ? control->Root() : nullptr;
}

QString CPackageListUI::GetItemUserData(int index) const {
    if (index < 0 || index >= GetCount())
        return {};
    const ListRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.kind == ListRowKind::Control)
        return row.control ? window::GetUserData(row.control) : QString();
    return row.userData;
}

QString CPackageListUI::GetItemText(int index, QStringView label) const {
    if (index < 0 || index >= GetCount())
        return {};
    const ListRow& row = rows_[static_cast<std::size_t>(index)];
    // Built rows answer from their stored texts, so the row need not be in view. A Control row
    // answers from its QLabel child with that object name.
    if (row.kind != ListRowKind::Control)
        return row.Text(label);
    const auto* shown = row.control ? row.control->findChild<QLabel*>(label.toString()) : nullptr;
    return shown ? shown->text() : QString();
}

// Linear scan; when user data repeats, the lowest index is returned.
int CPackageListUI::IndexOf(const QString& userData) const {
    for (int index = 0; index < GetCount(); ++index) {
        if (GetItemUserData(index) == userData)
            return index;
    }
    return -1;
}

void CPackageListUI::EnsureVisible(int index) {
    if (index < 0 || index >= GetCount())
        return;
    // A pending Relayout runs first; otherwise the scroll range may still be too short to reach
    // the row.
    if (relayoutPending_)
        Relayout();
    QScrollBar* bar = verticalScrollBar();
    const int top = index * kListRowHeight;
    const int bottom = top + kListRowHeight;
    const int height = viewport()->height();
    // Example with 30-pixel rows, a 100-pixel view and value 0: row 5 spans 150 to 180, below the
    // view, so value becomes min(150, 80) = 80, the least scroll that shows its bottom. When the
    // view is shorter than a row, top wins.
    if (top < bar->value()) {
        bar->setValue(top);
    } else if (bottom > bar->value() + height) {
        bar->setValue(std::min(top, bottom - height));
    }
}

bool CPackageListUI::SetPackageState(int index, const QString& text, const QString& tone) {
    if (index < 0 || index >= GetCount())
        return false;
    ListRow& row = rows_[static_cast<std::size_t>(index)];
    // toneLabel indexes the state label within the row's texts; a negative index means this layout
    // has no such label.
    const int label = LayoutOf(row.kind).toneLabel;
    if (row.kind != ListRowKind::Package || label < 0)
        return false;
    QString& shown = row.texts[static_cast<std::size_t>(label)];
    // Same text and tone: nothing needs redrawing, and the call still succeeds.
    if (shown == text && row.tone == tone)
        return true;
    shown = text;
    row.tone = tone;
    // Only a row on screen is redrawn now; any other row shows the new text when a control next
    // takes it.
    if (ListRowControl* control = pool_.Showing(row.serial))
        control->Show(row);
    return true;
}

bool CPackageListUI::AddPackageRow(const PackageDisplayRecord& record) {
    return AppendRow(PackageListRow(record));
}

bool CPackageListUI::AddVersionRow(const service::VersionInformation& version) {
    return AppendRow(VersionListRow(version));
}

bool CPackageListUI::Add(QWidget* control) {
    if (dynamic_cast<CListContainerElementUI*>(control) == nullptr)
        return false;
    // Hidden until ShowRowsInView places it, and held to the row height like the built rows.
    control->hide();
    control->setParent(content_);
    control->setFixedHeight(kListRowHeight);
    if (window_)
        window_->ConnectNotifications(control);
    ListRow row;
    row.kind = ListRowKind::Control;
    row.control = control;
    return AppendRow(std::move(row));
}

bool CPackageListUI::AppendRow(ListRow row) {
    // Built kinds need their layout from the pool; a Control row brings its own widget.
    if (row.kind != ListRowKind::Control && !pool_.Prepare(row.kind))
        return false;
    // Serials only grow and rows are only appended, so rows_ stays sorted by serial, which the
    // binary search in ShowRowsInView relies on.
    row.serial = ++lastSerial_;
    rows_.push_back(std::move(row));
    // A row that lands in view is shown at once; the rows' area grows once the adding is over.
    const int index = GetCount() - 1;
    if (const auto [first, end] = RowsInView(); index >= first && index < end)
        ShowRowsInView();
    // The first row hides the empty text.
    if (index == 0)
        ShowEmptyText();
    RelayoutLater();
    return true;
}

bool CPackageListUI::Remove(QWidget* control) {
    if (control == nullptr)
        return false;
    for (int index = 0; index < GetCount(); ++index) {
        if (GetItemAt(index) == control)
            return RemoveAt(index);
    }
    return false;
}

bool CPackageListUI::RemoveAt(int index) {
    if (index < 0 || index >= GetCount())
        return false;
    // Built rows have no control here. QPointer turns a control already destroyed elsewhere into
    // null, so it is skipped.
    const QPointer<QWidget> own = rows_[static_cast<std::size_t>(index)].control;
    rows_.erase(rows_.begin() + index);
    if (own) {
        std::erase(shownControls_, own.data());
        // Later: the control may be the sender of the notification that removes it.
        own->hide();
        own->deleteLater();
    }
    // Immediate relayout: the rows after the gap move up, and the removed row's pool control goes
    // free because its serial is no longer in view.
    Relayout();
    ShowEmptyText();
    return true;
}

void CPackageListUI::RemoveAll() {
    for (ListRow& row : rows_) {
        if (row.control) {
            row.control->hide();
            row.control->deleteLater();
        }
    }
    rows_.clear();
    shownControls_.clear();
    // Scrolled to the top before Relayout, so the view of the now empty list starts at row 0.
    verticalScrollBar()->setValue(0);
    Relayout();
    ShowEmptyText();
}

std::pair<int, int> CPackageListUI::RowsInView() const {
    // Example: value 45, view 100, 30-pixel rows give first = 1 and end = 174 / 30 = 5, so rows 1
    // to 4 are at least partly visible. Both ends are clipped to the row count.
    const int top = std::max(verticalScrollBar()->value(), 0);
    // At least 1, so a zero-height viewport still counts the top row as in view.
    const int height = std::max(viewport()->height(), 1);
    const int first = std::min(top / kListRowHeight, GetCount());
    const int end = std::min((top + height + kListRowHeight - 1) / kListRowHeight, GetCount());
    return {first, std::max(first, end)};
}

void CPackageListUI::RelayoutLater() {
    // One queued relayout per burst of appends. The flag also cancels the queued call when
    // Relayout has run directly in the meantime.
    if (relayoutPending_)
        return;
    relayoutPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (relayoutPending_)
                Relayout();
        },
        Qt::QueuedConnection);
}

void CPackageListUI::Relayout() {
    relayoutPending_ = false;
    const QSize view = viewport()->size();
    // Never shorter than the view, so a short list gets a scroll range of zero.
    const QSize size(view.width(), std::max(GetCount() * kListRowHeight, view.height()));
    if (content_->size() != size)
        content_->resize(size);
    // The scroll area follows a resize of the rows' area only once it is shown; scrolling to a
    // row must work before that too.
    verticalScrollBar()->setRange(0, std::max(size.height() - view.height(), 0));
    if (!emptyLabel_->isHidden()) {
        const int width = std::max(size.width() - kRowLeftSpacing, 0);
        // The label gets the height its wrapped text needs at this width.
        emptyLabel_->setGeometry(kRowLeftSpacing, 0, width, emptyLabel_->heightForWidth(width));
    }
    ShowRowsInView();
}

void CPackageListUI::ShowRowsInView() {
    const auto [first, end] = RowsInView();
    // The search covers only [first, end), so it answers whether a serial's row is in view, not
    // merely whether it is in the list.
    const auto inView = [&](std::uint64_t serial) {
        // Rows keep the order of their serials: a row is found by halving.
        const auto begin = rows_.begin() + first;
        const auto found = std::lower_bound(
            begin, rows_.begin() + end, serial,
            [](const ListRow& row, std::uint64_t value) { return row.serial < value; });
        return found != rows_.begin() + end && found->serial == serial;
    };
    // Controls of rows that left the view (or the list) are free for the rows that came in.
    for (const auto& control : pool_.Controls()) {
        if (control->Serial() != 0 && !inView(control->Serial()))
            control->Release();
    }
    // Control rows that left the view are hidden and forgotten; those still in view stay listed so
    // they are not shown twice.
    std::erase_if(shownControls_, [&](QWidget* control) {
        const auto row = std::find_if(rows_.begin() + first, rows_.begin() + end,
                                      [control](const ListRow& r) { return r.control == control; });
        if (row != rows_.begin() + end)
            return false;
        control->hide();
        return true;
    });
    for (int index = first; index < end; ++index) {
        const ListRow& row = rows_[static_cast<std::size_t>(index)];
        QWidget* shown = nullptr;
        if (row.kind == ListRowKind::Control) {
            shown = row.control;
            if (shown && std::find(shownControls_.begin(), shownControls_.end(), shown) ==
                             shownControls_.end()) {
                shownControls_.push_back(shown);
                shown->show();
            }
        } else if (ListRowControl* control = pool_.Showing(row.serial)) {
            shown = control->Root();
        } else if (ListRowControl* freed = pool_.Free(row.kind)) {
            freed->Show(row);
            shown = freed->Root();
        }
        if (shown)
            Place(shown, index);
    }
}

void CPackageListUI::Place(QWidget* control, int index) const {
    // Example: with 30-pixel rows, row 3 sits at y = 90, and its width is the area's width minus
    // the left spacing.
    const QRect slot(kRowLeftSpacing, index * kListRowHeight,
                     std::max(content_->width() - kRowLeftSpacing, 0), kListRowHeight);
    if (control->geometry() != slot)
        control->setGeometry(slot);
}

void CPackageListUI::SetEmptyText(const QString& text) {
    emptyLabel_->setText(text);
    ShowEmptyText();
}

QString CPackageListUI::EmptyText() const {
    return emptyLabel_->text();
}

void CPackageListUI::ShowEmptyText() {
    // An empty text hides the label even when the list has no rows.
    const bool shown = rows_.empty() && !emptyLabel_->text().isEmpty();
    emptyLabel_->setVisible(shown);
    // Relayout positions the label only while it is visible, so visibility is set first.
    if (shown)
        Relayout();
}

bool CPackageListUI::event(QEvent* event) {
    // A skin that sets the dynamic property "emptyText" arrives here and goes through
    // SetEmptyText.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "emptyText") {
        SetEmptyText(property("emptyText").toString());
    }
    return QScrollArea::event(event);
}

bool CPackageListUI::viewportEvent(QEvent* event) {
    // A viewport resize changes how many rows fit and how wide they are.
    if (event->type() == QEvent::Resize)
        Relayout();
    return QScrollArea::viewportEvent(event);
}

void CPackageListUI::wheelEvent(QWheelEvent* event) {
    // The event is taken here and the base class's wheel handling is not called, so only the glide
    // scrolls.
    event->accept();
    wheelDeltaLeft_ += event->angleDelta().y();
    bool kicked = false;
    // Example: three deltas of 40 from a fine wheel add up to 120 and give one kick, leaving 0; a
    // delta of 250 gives two kicks and keeps 10.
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
    // The glide has run out: it stops along with its timer.
    if (wheel_.StepsLeft() == 0) {
        StopGlide();
        return;
    }
    const std::int32_t offset = wheel_.NextOffset();
    QScrollBar* bar = verticalScrollBar();
    const int position = bar->value();
    // A positive offset moves the bar toward its minimum. At either end the glide stops instead of
    // ticking against a clamped bar.
    const bool towardTop = offset > 0 && position != bar->minimum();
    const bool towardBottom = offset < 0 && position != bar->maximum();
    if (towardTop || towardBottom) {
        bar->setValue(position - offset);
        return;
    }
    StopGlide();
}

// Stops both the glide and its timer, so no tick follows.
void CPackageListUI::StopGlide() {
    wheel_.Stop();
    timers_.Stop(SmoothWheelScroll::kTimerId);
}

}  // namespace orlo::ui
