#include "nas_pc/app/my_app.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_pc/app/app_pages.h"
#include "nas_pc/home/home_controller.h"
#include "nas_pc/widget/download_application_widget.h"

#include <QVBoxLayout>

MyApp::MyApp(HomeController &session, QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(kMinimumSize);
    m_table.add(AppPages::pages(session));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(m_table, Locator::instance(), this);
    m_navigator->makeRoot();
    layout->addWidget(m_navigator);
    m_host = new DialogHost(this);
}

// The navigator goes first: its pages use the table and the host.
MyApp::~MyApp()
{
    delete m_navigator;
}

void registerHeaderServices(const HomeController &session)
{
    Locator::instance().put(std::make_unique<HeaderServices>(HeaderServices{
        .nasModel = [&session] { return session.nasModel(); },
        .downloadEntry = [] { return new DownloadApplicationWidget; },
    }));
}
