/*
 * Keeps the agreement boxes and their stored preferences in step: opening the dialog loads the
 * flags and pre-ticks at most one box, and a later change is written through setChecked.
 */
#include "nas_pc/pages/cloud/help_sdk.h"

#include "nas_core/utils/sp_util.h"

using namespace Qt::StringLiterals;

HelpSdk::HelpSdk(QObject *parent) : QObject(parent) {}

QCoro::Task<> HelpSdk::dialogOpened()
{
    baiduCheck.set(SpUtil::getBool(u"isBaiduCheck"_s));
    mobileCheck.set(SpUtil::getBool(u"isMobileCheck"_s));
    isBaiduFirstShown = SpUtil::getBool(u"isBaiduFirst"_s);
    isMobileFirstShown = SpUtil::getBool(u"isMobileFirst"_s);
    // With all flags false the first opening ticks Baidu. The next finds "isBaiduFirst" set and
    // ticks China Mobile, even if Baidu was unticked meanwhile.
    if (!isBaiduFirstShown && !baiduCheck.value()) {
        baiduCheck.set(true);
        co_await SpUtil::putBool(u"isBaiduFirst"_s, true);
        co_await SpUtil::putBool(u"isBaiduCheck"_s, true);
    } else if (!isMobileFirstShown && !mobileCheck.value()) {
        mobileCheck.set(true);
        co_await SpUtil::putBool(u"isMobileFirst"_s, true);
        co_await SpUtil::putBool(u"isMobileCheck"_s, true);
    }
}

QCoro::Task<> HelpSdk::setChecked(bool baidu, bool checked)
{
    (baidu ? baiduCheck : mobileCheck).set(checked);
    // Named, not a conditional in the co_await operand: GCC 12 destroys its result twice.
    const QString key = baidu ? u"isBaiduCheck"_s : u"isMobileCheck"_s;
    co_await SpUtil::putBool(key, checked);
}
