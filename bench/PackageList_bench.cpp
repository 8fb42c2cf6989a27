// Filling the package list with 1,000 packages offscreen, as the main window does for a game
// with many builds. The counter "layout_reads_per_list" comes from the file system (inotify
// open events on the row layout), so it shows that each list reads its row layout once.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include "ui/PackageListUI.h"
#include "window/SkinLocation.h"

namespace {

constexpr int kPackages = 1000;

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
    std::filesystem::path directory_;
    std::filesystem::path layout_;
    int inotify_ = -1;
};

void BM_FillPackageListWithThousandPackages(benchmark::State& state) {
    RowLayoutOnDisk layout;
    layout.TakeOpens();
    int lists = 0;
    int opens = 0;
    for (auto _ : state) {
        orlo::ui::CPackageListUI list(nullptr);
        list.resize(960, 480);
        list.show();
        for (int id = 1; id <= kPackages; ++id) {
            if (!list.AddPackageRow(Record(id)))
                state.SkipWithError("a row could not be built");
        }
        QApplication::processEvents();  // lays the rows out once, as a shown window would
        benchmark::DoNotOptimize(list.GetCount());
        ++lists;
        // Read per list: the kernel merges identical events that wait in the queue.
        state.PauseTiming();
        opens += layout.TakeOpens();
        state.ResumeTiming();
    }
    state.counters["rows_per_list"] = kPackages;
    state.counters["layout_reads_per_list"] = static_cast<double>(opens) / lists;
    state.counters["us_per_row"] =
        benchmark::Counter(static_cast<double>(kPackages) * lists,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillPackageListWithThousandPackages)->Unit(benchmark::kMillisecond)->Iterations(5);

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
