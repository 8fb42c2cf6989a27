#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringView>

#include "service/VersionInformation.h"
#include "ui/PackageDisplay.h"

class QWidget;

namespace orlo::ui {

// Every row of a list is this high, so a row's place follows from its index.
inline constexpr int kListRowHeight = 30;

// The kinds of row a list builds from a row layout, and rows added as ready-made controls.
enum class ListRowKind : std::uint8_t { Package, Version, Control };

// A label of a row layout that shows one text of the row.
struct ListRowLabel {
    const char* name;
    bool withToolTip;  // long texts that a narrow column may cut
};

// What a kind of row is built from and which of its controls show what.
struct ListRowLayout {
    const char16_t* file;
    std::span<const ListRowLabel> labels;  // in the order of ListRow::texts
    std::span<const char* const> buttons;  // carry the row's id and have the row as their tag
    int toneLabel;                         // the label whose colour follows ListRow::tone; -1 none
};

const ListRowLayout& LayoutOf(ListRowKind kind);

// One row of a list as data. A list keeps one per row and builds controls only for the rows in
// view, so this is all a row costs while it is scrolled away.
struct ListRow {
    std::uint64_t serial = 0;  // given by the list; tells a row from the one that took its place
    ListRowKind kind = ListRowKind::Package;
    QString userData;            // the record's id as decimal
    std::vector<QString> texts;  // by the labels of the kind's layout
    QString tone;                // of the tone label, for the skin's style sheet
    QPointer<QWidget> control;   // Control rows only

    // The text the named label shows; empty for a name the kind's layout does not show.
    QString Text(QStringView label) const;
};

ListRow PackageListRow(const PackageDisplayRecord& record);
ListRow VersionListRow(const service::VersionInformation& version);

}  // namespace orlo::ui
