#pragma once

// A poster-wall page test against the fake device: the owner signed in, a
// film library of the test's choosing, the shared controller registered, and
// a window that shows the page under test.
#include "file_test_support.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/preview/player_sdk.h"

#include <gtest/gtest.h>

class PosterPageTest : public ::testing::Test
{
protected:
    explicit PosterPageTest(fixture::FilmLibrary library)
    {
        FileBrowserEnvironment::content().filmLibrary = std::move(library);
        window.resize(1280, 800);
        sdk = &PosterWallSdk::put(Locator::instance());
    }
    ~PosterPageTest() override
    {
        window.close();
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        Locator::instance().remove<PosterWallSdk>();
        Locator::instance().remove<PlayerSdk>();
        drainEvents();
    }

    template<class Page>
    Page *show(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        window.show();
        page->QWidget::show();
        drainEvents();
        return page;
    }

    FileBrowserEnvironment env;
    QWidget window;
    PosterWallSdk *sdk = nullptr;
};
