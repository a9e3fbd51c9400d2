#pragma once

// A paged list reply: "list" of item objects, "total" and the "result" counters.
#include "nas_sdk/struct/aria2.h"
#include "nas_sdk/struct/object.h"

#include <QList>

#include <functional>

template <class T>
class SdkTotalList : public SdkObject
{
public:
    using ItemBuilder = std::function<T(const Json &)>;

    explicit SdkTotalList(Json json = Json::object(), ItemBuilder itemBuilder = defaultItemBuilder())
        : SdkObject(std::move(json)), m_itemBuilder(std::move(itemBuilder))
    {
    }

    // A new list on every call: the map elements of "list" through the item builder, others skipped.
    QList<T> list() const
    {
        QList<T> items;
        for (const Json &element : getList("list")) {
            if (element.is_object())
                items.append(m_itemBuilder(element));
        }
        return items;
    }

    qint64 total() const { return getInt("total"); }
    SdkResultData result() const { return SdkResultData(getMap("result")); }

private:
    static ItemBuilder defaultItemBuilder()
    {
        if constexpr (std::is_constructible_v<T, const Json &>)
            return [](const Json &json) { return T(json); };
        else
            return {};
    }

    ItemBuilder m_itemBuilder;
};
