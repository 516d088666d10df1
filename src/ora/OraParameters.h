#pragma once

#include "ora/OraParameter.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OraCallMutex;

// The bind-parameter collection of a database object. Names compare without regard to
// case, as the server's placeholders do.
//
// The collection belongs to one thread: the first that touches it outside the session's
// call lock. Another thread may touch it only while it holds that lock (a job on a worker
// brings its own binds in an OraCall instead); debug builds stop on a touch that breaks
// this. Each member runs whole against the others, so a statement reading the binds never
// sees the list change under it.
class OraParameters {
public:
    OraParameters() = default;
    OraParameters(const OraParameters&) = delete;
    OraParameters& operator=(const OraParameters&) = delete;
    // The call lock that lets a thread other than the owner in.
    void GuardWith(const OraCallMutex* lock) { m_guard = lock; }
    // Whether this thread is the one the collection belongs to.
    bool OwnedByThisThread() const { return m_owner.load() == std::this_thread::get_id(); }
    // Debug builds stop when this thread may not touch the database's one-thread state (what
    // names it): the owner may, and another thread while it holds the call lock.
    void CheckTouch(const char* what) const;
    // For the database: held while it copies the binds of a statement in and out.
    std::recursive_mutex& ListMutex() const { return m_list; }

    // Replaces nothing: adding a name that exists raises, as the client library does;
    // callers remove first.
    OraParameter& Add(const QString& name, const OraValue& value, int direction, int serverType = 1);
    OraParameter& AddTable(const QString& name, int direction, int serverType, int arraySize, int elementSize = 0);
    // Removing a name that is not there does nothing.
    void Remove(const QString& name);
    void Remove(int index);
    void Clear();
    int Count() const;

    // Index from 0. Raises OraError for an index or name that is not there.
    OraParameter& operator[](int index);
    OraParameter& operator[](const QString& name);
    OraParameter& Item(int index) { return (*this)[index]; }
    OraParameter& Item(const QString& name) { return (*this)[name]; }
    OraParameter* Find(const QString& name);
    const OraParameter* Find(const QString& name) const;

private:
    class Use;
    std::vector<std::unique_ptr<OraParameter>> m_items;
    const OraCallMutex* m_guard = nullptr;
    mutable std::atomic<std::thread::id> m_owner{};
    mutable std::recursive_mutex m_list;
};
