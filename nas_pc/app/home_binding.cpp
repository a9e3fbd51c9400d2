#include "nas_pc/app/home_binding.h"

#include "nas_core/router/locator.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "nas_task/src/task_sdk.h"

#include <memory>

namespace {

// Registers a fresh controller; only the one the locator keeps starts working.
template<class Controller>
void putAndInit(Locator &locator)
{
    auto fresh = std::make_unique<Controller>();
    const Controller *candidate = fresh.get();
    Controller *inUse = locator.put(std::move(fresh));
    if (inUse == candidate)
        inUse->onInit();
}

} // namespace

void HomeBinding::dependencies(Locator &locator)
{
    putAndInit<TaskSdk>(locator);
    putAndInit<TaskFileOptSdk>(locator);
}
