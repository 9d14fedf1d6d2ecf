#pragma once

// The base library's signal library: host services hand out signal objects, and
// receivers derive from sigslot::has_slots (or xsignals::trackable).
//
//   sigslot::signal2<std::uint32_t, const std::string&> dataArrived;
//   dataArrived.connect(receiver, &Receiver::onData);   // any member whose
//   dataArrived(id, bytes);                             // parameters accept the
//   dataArrived.emit_signal(id, bytes);                 // signal's arguments
//   dataArrived.disconnect(receiver);
//
// Connections are undone from either side: a destroyed receiver leaves every signal,
// and a destroyed signal is forgotten by its receivers. A slot may disconnect itself
// or others, destroy its receiver, or destroy the signal while it is being emitted.
// Single-threaded, like everything on the host's GUI thread.
//
// Emitting is operator() or emit_signal(): a member called emit would be erased by
// Qt's emit keyword macro wherever Qt headers are included.

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace sigslot {

class has_slots;

namespace detail {

// What a receiver knows of a signal it is connected to.
class signal_base
{
public:
    virtual ~signal_base() = default;
    virtual void slot_disconnect(has_slots* receiver) = 0;
};

} // namespace detail

// Base of every receiver.
class has_slots
{
public:
    has_slots() = default;
    // A copy starts without connections.
    has_slots(const has_slots&);
    has_slots& operator=(const has_slots&);
    virtual ~has_slots();

    // Leaves every signal this receiver is connected to.
    void disconnect_all();

    // Book-keeping called by the signals.
    void signal_connect(detail::signal_base* sender);
    void signal_disconnect(detail::signal_base* sender);

private:
    std::set<detail::signal_base*> m_senders;
};

// The unused parameter keeps the spelling signal0<>, signal1<A>, ... of the host API.
struct single_threaded
{
};

namespace detail {

template <class... Args>
class signal_impl : public signal_base
{
public:
    signal_impl() = default;
    signal_impl(const signal_impl&) = delete;
    signal_impl& operator=(const signal_impl&) = delete;
    ~signal_impl() override
    {
        disconnect_all();
        *m_alive = false;
    }

    template <class Receiver, class Member>
    void connect(Receiver* receiver, Member member)
    {
        static_assert(std::is_base_of_v<has_slots, Receiver>,
                      "a receiver derives from sigslot::has_slots or xsignals::trackable");
        if (!receiver)
            return;
        auto call = [receiver, member](Args... args) { std::invoke(member, receiver, args...); };
        m_connections.push_back(std::make_shared<Connection>(Connection{receiver, std::move(call), true}));
        receiver->signal_connect(this);
    }

    // Removes every connection of this receiver.
    void disconnect(has_slots* receiver)
    {
        if (removeConnectionsOf(receiver))
            receiver->signal_disconnect(this);
    }

    void disconnect_all()
    {
        std::vector<std::shared_ptr<Connection>> connections;
        connections.swap(m_connections);
        std::set<has_slots*> receivers;
        for (auto& c : connections) {
            c->alive = false;
            receivers.insert(c->receiver);
        }
        for (has_slots* r : receivers)
            r->signal_disconnect(this);
    }

    std::size_t connection_count() const { return m_connections.size(); }

    // Calls the connections present when the emission starts, in connection order;
    // one removed meanwhile is skipped.
    void emit_signal(Args... args)
    {
        const std::vector<std::shared_ptr<Connection>> snapshot = m_connections;
        const std::shared_ptr<bool> alive = m_alive;
        for (const auto& c : snapshot) {
            if (!*alive)
                return;
            if (c->alive)
                c->call(args...);
        }
    }
    void operator()(Args... args) { emit_signal(args...); }

    // Called by a receiver that is going away.
    void slot_disconnect(has_slots* receiver) override { removeConnectionsOf(receiver); }

private:
    struct Connection
    {
        has_slots* receiver;
        std::function<void(Args...)> call;
        bool alive;
    };

    bool removeConnectionsOf(has_slots* receiver)
    {
        bool found = false;
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->receiver == receiver) {
                (*it)->alive = false;
                it = m_connections.erase(it);
                found = true;
            } else {
                ++it;
            }
        }
        return found;
    }

    std::vector<std::shared_ptr<Connection>> m_connections;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace detail

template <class Policy = single_threaded>
class signal0 : public detail::signal_impl<>
{
};

template <class A1, class Policy = single_threaded>
class signal1 : public detail::signal_impl<A1>
{
};

template <class A1, class A2, class Policy = single_threaded>
class signal2 : public detail::signal_impl<A1, A2>
{
};

template <class A1, class A2, class A3, class Policy = single_threaded>
class signal3 : public detail::signal_impl<A1, A2, A3>
{
};

} // namespace sigslot

namespace xsignals {

// The second receiver base of the host API; behaves as sigslot::has_slots.
class trackable : public sigslot::has_slots
{
};

} // namespace xsignals
