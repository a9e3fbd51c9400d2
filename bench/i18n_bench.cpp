// Cost of the two operations every page relies on: a flat lookup by key path,
// and a language switch of all fourteen string-table modules.
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using nas::i18n::AppLocale;
using nas::i18n::LocaleRuntime;
using nas::i18n::StringModule;

// Keys spread over the largest table, looked up in turn.
constexpr std::array<QStringView, 8> kPaths{
    u"common.cancel", u"mine.accountDisabledCannotBeUsed", u"subtitlesLanguage.glg", u"login.accountLogin",
    u"poster.refreshing", u"task.remaining", u"menu.recent", u"mine.zoomIn",
};

void BM_Lookup(benchmark::State &state)
{
    const nas_file_manager::i18n::TranslationsZhCn root;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto value = root[kPaths[next]];
        benchmark::DoNotOptimize(value);
        next = (next + 1) % kPaths.size();
    }
}
BENCHMARK(BM_Lookup);

// firstTime 1: the first switch to Chinese, which builds the Chinese roots of
// all modules; 0: later switches, which reuse them.
void BM_Switch(benchmark::State &state)
{
    const bool firstTime = state.range(0) != 0;
    auto runtime = std::make_unique<LocaleRuntime>();
    AppLocale target = AppLocale::zhCn;
    for (auto _ : state) {
        if (firstTime) {
            state.PauseTiming();
            runtime = std::make_unique<LocaleRuntime>();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(runtime->settings(StringModule::setting).setLocale(target));
        if (!firstTime)
            target = target == AppLocale::zhCn ? AppLocale::en : AppLocale::zhCn;
    }
}
BENCHMARK(BM_Switch)->ArgName("firstTime")->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
