#pragma once

#include "nas_sdk/util/thread_end.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

// Holds the per-thread singletons of one worker thread (its logger, its
// server-manager front, its HTTP client...). Each QThread gets its own context
// on first use; the context and everything in it are destroyed on that thread
// when it finishes (for the main thread, when the application object goes).
class ThreadContext
{
public:
    ThreadContext() = default;
    ~ThreadContext();
    ThreadContext(const ThreadContext &) = delete;
    ThreadContext &operator=(const ThreadContext &) = delete;

    // The context of the calling thread.
    static ThreadContext &current();

    // Whether the calling thread is the thread of the QCoreApplication.
    static bool isMainThread();

    // The calling thread's debugging name: its objectName(), empty when unnamed.
    static QString threadName();

    // Deletes now what the calling thread handed to deleteLater. For a thread
    // whose event loop has ended, where nothing else would: a network manager
    // left behind keeps its connection thread working past the application.
    static void deleteWhatWasLeftForLater();

    // For an instance of the main thread: ends it while the application object
    // still exists, so that its network connections and threads close first.
    // The main thread's waits end before it, as it may be what they wait for.
    template<class T>
    static void endWithApplication()
    {
        runAtApplicationExit([] {
            thread_end::end();
            current().exchange<T>(nullptr);
            deleteWhatWasLeftForLater();
        });
    }

    // The instance of T kept in this context, or nullptr.
    template<class T>
    T *find() const
    {
        for (const Entry &entry : m_entries) {
            if (holds<T>(entry))
                return static_cast<T *>(entry.object.get());
        }
        return nullptr;
    }

    // Keeps `object` as this context's instance of T, replacing an older one.
    template<class T>
    T &set(std::unique_ptr<T> object)
    {
        T *raw = object.get();
        std::shared_ptr<void> owned(std::move(object));
        for (Entry &entry : m_entries) {
            if (holds<T>(entry)) {
                entry.object = std::move(owned);
                return *raw;
            }
        }
        m_entries.push_back(Entry{std::type_index(typeid(T)), std::move(owned)});
        return *raw;
    }

    // Puts `object` (nothing when null) in the place of this context's instance
    // of T and gives back the one it replaced, still alive, or nullptr: for a
    // test that lends the place to another instance for a while.
    template<class T>
    std::shared_ptr<T> exchange(std::shared_ptr<T> object)
    {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(), holds<T>);
        std::shared_ptr<T> replaced = found == m_entries.end() ? nullptr : std::static_pointer_cast<T>(found->object);
        if (found != m_entries.end() && object)
            found->object = std::move(object);
        else if (found != m_entries.end())
            m_entries.erase(found);
        else if (object)
            m_entries.push_back(Entry{std::type_index(typeid(T)), std::move(object)});
        return replaced;
    }

    // This context's instance of T, created by `make()` (returning
    // std::unique_ptr<T>) on first use.
    template<class T, class Make>
    T &instance(Make make)
    {
        if (T *existing = find<T>())
            return *existing;
        return set<T>(make());
    }

    template<class T>
    T &instance()
    {
        return instance<T>([] { return std::make_unique<T>(); });
    }

    // instance(make) for an instance that holds network connections: made in
    // the main thread, whose context outlives the application object, it ends
    // with the application, while its TLS connections can still close.
    template<class T, class Make>
    T &instanceEndingWithApplication(Make make)
    {
        if (T *existing = find<T>())
            return *existing;
        if (isMainThread())
            endWithApplication<T>();
        return set<T>(make());
    }

private:
    static void runAtApplicationExit(void (*routine)());

    struct Entry
    {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    template<class T>
    static bool holds(const Entry &entry)
    {
        return entry.type == std::type_index(typeid(T));
    }
    // In creation order; destroyed in reverse so that late comers may use early ones.
    std::vector<Entry> m_entries;
};
