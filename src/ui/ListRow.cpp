/*
 * Describes the two list row layouts and fills rows for them. Each layout pairs a skin file with
 * label names and buttons. PackageListRow and VersionListRow put their texts in the same order as
 * their layout's labels, and Text finds a label's text by its position in that order.
 */
#include "ui/ListRow.h"

#include "ui/AnsiText.h"

namespace orlo::ui {
namespace {

// This order is the order of the texts PackageListRow builds; reordering one without the other
// puts texts under the wrong labels.
constexpr ListRowLabel kPackageLabels[] = {
    {"ItemPackageNameLabel", true},         {"ItemPackageSizeLabel", false},
    {"ItemPackageUploadeTimeLabel", false}, {"ItemPackageMD5Label", true},
    {"ItemPackageIDLabel", false},          {"ItemPackageStateLabel", false},
};
constexpr const char* kPackageButtons[] = {"ItemPackageDeleteBtn"};
// This is the index of ItemPackageStateLabel in kPackageLabels.
constexpr int kPackageStateLabel = 5;

constexpr ListRowLabel kVersionLabels[] = {
    {"VersionListItemNameLabel", false},
    {"VersionListItemPackageIDLabel", false},
    {"VersionListItemDescriptionLabel", true},
    {"VersionListItemTimeLabel", false},
};
constexpr const char* kVersionButtons[] = {"VersionListItemPackageDeBtn",
                                           "VersionListItemReleaseBtn"};

constexpr ListRowLayout kPackageLayout{u"PackageList\\PackageListItem.xml", kPackageLabels,
                                       kPackageButtons, kPackageStateLabel};
constexpr ListRowLayout kVersionLayout{u"PackageList\\VersionListItem.xml", kVersionLabels,
                                       kVersionButtons, -1};
// Control rows have no skin file, labels or buttons; -1 means no state label, as for versions.
constexpr ListRowLayout kNoLayout{u"", {}, {}, -1};

QString Decimal(std::int32_t value) {
    return QString::number(value);
}

}  // namespace

const ListRowLayout& LayoutOf(ListRowKind kind) {
    switch (kind) {
        case ListRowKind::Package:
            return kPackageLayout;
        case ListRowKind::Version:
            return kVersionLayout;
        case ListRowKind::Control:
            break;
    }
    return kNoLayout;
}

QString ListRow::Text(QStringView label) const {
    const std::span<const ListRowLabel> labels = LayoutOf(kind).labels;
    // The loop is bounded by both sizes, so a row with fewer texts than labels returns empty for
    // the rest; an unknown name also returns empty.
    for (std::size_t i = 0; i < labels.size() && i < texts.size(); ++i) {
        if (label == QLatin1StringView(labels[i].name))
            return texts[i];
    }
    return {};
}

ListRow PackageListRow(const PackageDisplayRecord& record) {
    ListRow row;
    row.kind = ListRowKind::Package;
    row.userData = Decimal(record.packageId);
    // The size is whole MiB as given, so 12 becomes "12MB", and the id text is reused as the ID
    // column.
    row.texts = {FromAnsi(record.name),
                 Decimal(record.sizeMiB) + QStringLiteral("MB"),
                 FromAnsi(record.uploadTime),
                 FromAnsi(record.digest),
                 row.userData,
                 FromAnsi(record.stateText)};
    row.tone = QString::fromStdString(record.stateTone);
    return row;
}

ListRow VersionListRow(const service::VersionInformation& version) {
    ListRow row;
    row.kind = ListRowKind::Version;
    row.userData = Decimal(version.versionId);
    row.texts = {FromAnsi(version.versionName), Decimal(version.packageId),
                 FromAnsi(version.description), FromAnsi(UploadTimeText(version.versionTime))};
    return row;
}

}  // namespace orlo::ui
