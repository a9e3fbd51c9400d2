#pragma once

// Shoots a device list page while its first page is on its way (loading) and
// after the device answered it with a broken body (error); each page is made
// new on `stage` and goes after its shot. `endStage`, when given, runs after
// each shot, while the page still stands (to let a held answer go).
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_stage.h"
#include "testing/http/fault.h"

#include <functional>

template<class Page>
void shootLoadingAndError(ShotStage &stage, fixture::FaultTable &faults, const QString &listPath,
                          const QString &prefix, const std::function<void(const QString &)> &shoot,
                          const std::function<void()> &endStage = {})
{
    const std::pair<fixture::Fault, const char *> stages[] = {{fixture::Fault::hold(), "_loading"},
                                                              {fixture::Fault::malformedBody(), "_error"}};
    for (const auto &[fault, suffix] : stages) {
        faults.inject(listPath, fault);
        auto *page = new Page;
        stage.show(page);
        settle(600);
        shoot(prefix + QString::fromLatin1(suffix));
        faults.clear();
        if (endStage)
            endStage();
        delete page;
    }
}
