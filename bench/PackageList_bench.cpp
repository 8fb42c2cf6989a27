// The package list offscreen, as the main window uses it for a game with many builds:
//   Fill          a new list on screen (960 x 480) filled with N rows and laid out
//   FillFromPackages  the main window's refill of a shown list from the catalogue's records
//   StateRefresh  the periodic refresh: every row's state changes, the list repaints
//   GlideTick     one 50 ms tick of the fastest wheel glide: scroll and repaint
// Each also runs on an "eager" list that builds every row's controls at once, as the list did
// before it built controls only for the rows in view: the side-by-side anchor.
// Counters: "bytes_per_row" is heap growth per row (malloc's own count), "layout_reads_per_list"
// comes from the file system (inotify open events on the row layout), so it shows that each
// list reads its row layout once.
#include <malloc.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "ui/ListContainerElementUI.h"
#include "ui/PackageListUI.h"
#include "ui/PackageRows.h"
#include "ui/SmoothWheelScroll.h"
#include "window/SkinLoader.h"
#include "window/SkinLocation.h"

namespace {

using orlo::ui::CPackageListUI;

constexpr int kWidth = 960;
constexpr int kHeight = 480;

orlo::ui::PackageDisplayRecord Record(int id) {
    return {id,
            "starsea-1." + std::to_string(id) + "-nightly",
            500 + id % 64,
            "26-12-12 18:56:06",
            "187AB53409230CDED6DFED2949D0B808",
            "",
            "构建全部完成",
            "success"};
}

orlo::service::PackageList Packages(int count, std::int32_t state) {
    orlo::service::PackageList packages;
    for (int id = 1; id <= count; ++id) {
        auto package = std::make_shared<orlo::service::PackageInformation>();
        package->packageId = id;
        package->packageName = "starsea-1." + std::to_string(id) + "-nightly";
        package->md5 = "187AB53409230CDED6DFED2949D0B808";
        package->size = 500 + id % 64;
        package->uploadTime = 1700000000 + id;
        package->packageState = state;
        packages.push_back(std::move(package));
    }
    return packages;
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// A skin folder holding the row layout on disk, where its reads can be counted.
class RowLayoutOnDisk final {
public:
    RowLayoutOnDisk() {
        directory_ = std::filesystem::temp_directory_path() /
                     ("orlo-bench-skin-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_ / "PackageList");
        layout_ = directory_ / "PackageList" / "PackageListItem.xml";
        QFile embedded(QStringLiteral(":/skin/PackageList/PackageListItem.xml"));
        if (!embedded.open(QIODevice::ReadOnly))
            std::abort();
        std::ofstream(layout_, std::ios::binary) << embedded.readAll().toStdString();
        inotify_ = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(inotify_, layout_.c_str(), IN_OPEN);
        orlo::window::SetSkinRoot(QString::fromStdString(directory_.string()));
    }
    ~RowLayoutOnDisk() {
        orlo::window::SetSkinRoot(previousRoot_);
        close(inotify_);
        std::filesystem::remove_all(directory_);
    }
    RowLayoutOnDisk(const RowLayoutOnDisk&) = delete;
    RowLayoutOnDisk& operator=(const RowLayoutOnDisk&) = delete;

    // Opens of the layout since the last call.
    int TakeOpens() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = read(inotify_, buffer, sizeof buffer);
            if (length <= 0)
                return opens;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                opens += (event->mask & IN_OPEN) ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    QString previousRoot_ = orlo::window::SkinRoot();
    std::filesystem::path directory_;
    std::filesystem::path layout_;
    int inotify_ = -1;
};

// The anchor: every row's controls built from the kept layout and stacked in a box layout.
class EagerList final : public QScrollArea {
public:
    EagerList()
        : content_(new QWidget),
          layout_(new QVBoxLayout(content_)),
          template_(u"PackageList\\PackageListItem.xml") {
        layout_->setContentsMargins(5, 0, 0, 0);
        layout_->setSpacing(0);
        layout_->addStretch(1);
        setWidget(content_);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    bool AddPackageRow(const orlo::ui::PackageDisplayRecord& record) {
        const auto built = template_.Instantiate(
            nullptr, [](const QString& className, QWidget* parent, const QString&) {
                return className == u"ListContainerElement"
                           ? new orlo::ui::CListContainerElementUI(parent)
                           : nullptr;
            });
        if (!built)
            return false;
        QWidget* row = built.root;
        const QString id = QString::number(record.packageId);
        const auto set = [row](const char* name, const QString& text) {
            if (auto* label = row->findChild<QLabel*>(QString::fromLatin1(name)))
                label->setText(text);
        };
        set("ItemPackageNameLabel", QString::fromStdString(record.name));
        set("ItemPackageSizeLabel", QString::number(record.sizeMiB) + QStringLiteral("MB"));
        set("ItemPackageUploadeTimeLabel", QString::fromStdString(record.uploadTime));
        set("ItemPackageMD5Label", QString::fromStdString(record.digest));
        set("ItemPackageIDLabel", id);
        set("ItemPackageStateLabel", QString::fromStdString(record.stateText));
        row->setFixedHeight(30);
        layout_->insertWidget(layout_->count() - 1, row);
        return true;
    }

private:
    QWidget* content_;
    QVBoxLayout* layout_;
    orlo::window::SkinTemplate template_;
};

template <typename List>
std::unique_ptr<List> ShownList() {
    std::unique_ptr<List> list;
    if constexpr (std::is_same_v<List, CPackageListUI>) {
        list = std::make_unique<CPackageListUI>(nullptr);
    } else {
        list = std::make_unique<List>();
    }
    list->resize(kWidth, kHeight);
    list->show();
    QApplication::processEvents();
    return list;
}

template <typename List>
void Fill(List& list, int rows, benchmark::State& state) {
    for (int id = 1; id <= rows; ++id) {
        if (!list.AddPackageRow(Record(id)))
            state.SkipWithError("a row could not be built");
    }
    QApplication::processEvents();  // lays the rows out, as a shown window would
}

template <typename List>
void BM_Fill(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    RowLayoutOnDisk layout;
    int lists = 0;
    int opens = 0;
    double heapGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        opens += layout.TakeOpens();
        std::unique_ptr<List> list = ShownList<List>();
        const std::size_t heapBefore = HeapInUse();
        state.ResumeTiming();

        Fill(*list, rows, state);

        state.PauseTiming();
        heapGrowth += static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore);
        ++lists;
        list.reset();
        // Read per list: the kernel merges identical events that wait in the queue.
        opens += layout.TakeOpens();
        state.ResumeTiming();
    }
    state.counters["rows_per_list"] = rows;
    state.counters["bytes_per_row"] = heapGrowth / lists / rows;
    state.counters["layout_reads_per_list"] = static_cast<double>(opens) / lists;
}
BENCHMARK(BM_Fill<CPackageListUI>)
    ->Name("BM_Fill")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Fill<EagerList>)
    ->Name("BM_Fill/eager")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What the main window does with a game's packages: every row replaced, from the records.
void BM_FillFromPackages(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const orlo::service::PackageList packages = Packages(rows, 100);
    std::unique_ptr<CPackageListUI> list = ShownList<CPackageListUI>();
    orlo::ui::FillPackageRows(*list, packages);
    for (auto _ : state) {
        orlo::ui::FillPackageRows(*list, packages);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FillFromPackages)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every row's state changes (building, then built, then building ...) and the list repaints.
void BM_StateRefresh(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const orlo::service::PackageList building = Packages(rows, 3);
    const orlo::service::PackageList built = Packages(rows, 100);
    std::unique_ptr<CPackageListUI> list = ShownList<CPackageListUI>();
    orlo::ui::FillPackageRows(*list, built);
    QApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        orlo::ui::ShowPackageStates(*list, flip ? built : building);
        QApplication::processEvents();
        flip = !flip;
    }
}
BENCHMARK(BM_StateRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The offsets of the fastest glide (speed 100, 50 ticks), over and over down the list.
template <typename List>
void BM_GlideTick(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::unique_ptr<List> list = ShownList<List>();
    Fill(*list, rows, state);
    std::vector<int> offsets;
    orlo::ui::SmoothWheelScroll wheel;
    for (int notch = 0; notch < 20; ++notch)
        wheel.Kick(orlo::ui::SmoothWheelScroll::Direction::Down);
    while (wheel.StepsLeft() > 0)
        offsets.push_back(-wheel.NextOffset());
    QScrollBar* bar = list->verticalScrollBar();
    std::size_t tick = 0;
    for (auto _ : state) {
        int next = bar->value() + offsets[tick++ % offsets.size()];
        if (next > bar->maximum())
            next = 0;
        bar->setValue(next);
        QApplication::processEvents();  // paints what came into view
    }
}
BENCHMARK(BM_GlideTick<CPackageListUI>)
    ->Name("BM_GlideTick")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlideTick<EagerList>)
    ->Name("BM_GlideTick/eager")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
