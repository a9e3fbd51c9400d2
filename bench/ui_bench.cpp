// Sorting of file names: 100,000 mixed Latin and Han names with the file
// list's comparison.
#include "nas_core/utils/file_sort_util.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

QStringList mixedNames(int count)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(3, 14);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> han(0x4E00, 0x9FA5);
    std::uniform_int_distribution<int> letter(0, 51);
    std::uniform_int_distribution<int> digit(0, 9);
    const QString symbols = QStringLiteral("_-#() .");
    std::uniform_int_distribution<int> symbol(0, int(symbols.size()) - 1);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name;
        for (int n = length(random); n > 0; --n) {
            const int k = kind(random);
            if (k < 4) {
                name += QChar(han(random));
            }
            else if (k < 8) {
                const int l = letter(random);
                name += QChar(l < 26 ? u'a' + l : u'A' + (l - 26));
            }
            else if (k < 9) {
                name += QChar(u'0' + digit(random));
            } else {
                name += symbols[symbol(random)];
            }
        }
        names.append(name + QStringLiteral(".txt"));
    }
    return names;
}

void BM_CompareFileName(benchmark::State &state)
{
    const QStringList names = mixedNames(int(state.range(0)));
    // The pinyin of each character is spelt once per process; the first
    // sort pays for it, so it is left out of the figures.
    QStringList warm = names;
    std::sort(warm.begin(), warm.end(),
              [](const QString &a, const QString &b) { return FileSortUtil::compareFileName(a, b) < 0; });
    for (auto _ : state) {
        state.PauseTiming();
        QStringList sorted = names;
        state.ResumeTiming();
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return FileSortUtil::compareFileName(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_CompareFileName)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
