#include "ora/embedded/plsql/PlsqlDebugChannel.h"

#include <QHash>

#include <atomic>

namespace {
std::mutex g_lock;
QHash<QString, std::weak_ptr<PlsqlDebugChannel>> g_channels;
std::atomic<quint32> g_next{1};
} // namespace

std::shared_ptr<PlsqlDebugChannel> PlsqlDebugChannel::Open(const QString& id, int sid)
{
    auto c = std::make_shared<PlsqlDebugChannel>();
    // Hex digits as the server's ids are: the session and a number of the process.
    c->id = id.isEmpty() ? QStringLiteral("%1%2").arg(sid, 4, 16, QLatin1Char('0')).arg(g_next++, 8, 16, QLatin1Char('0')).toUpper() : id;
    std::lock_guard<std::mutex> guard(g_lock);
    g_channels.insert(c->id, c);
    return c;
}

std::shared_ptr<PlsqlDebugChannel> PlsqlDebugChannel::Find(const QString& id)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_channels.value(id).lock();
}

void PlsqlDebugChannel::Close(const std::shared_ptr<PlsqlDebugChannel>& channel)
{
    if (!channel)
        return;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        const auto it = g_channels.find(channel->id);
        if (it != g_channels.end() && it->lock() == channel)
            g_channels.erase(it);
    }
    std::lock_guard<std::mutex> guard(channel->lock);
    channel->targetGone = true;
    channel->waiting = false;
    channel->changed.notify_all();
}
