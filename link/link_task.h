#pragma once

// The coroutine a link job is written as: it reads as the job's sequence of
// requests and pauses, yet every co_await returns to the event loop until the
// awaited exchange or pause has ended. A task starts only when awaited (or
// started), and a task awaited by another resumes it when it ends. An
// exception leaving a task is raised again where it is awaited.
//
// Destroying a task destroys its suspended frame and with it whatever it
// awaits (an exchange closes its port, a pause stops its timer).

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

template <typename T = void>
class LinkTask;

namespace LinkTaskDetail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> ended) noexcept
        {
            const std::coroutine_handle<> next = ended.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept { }
    };

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
    void raiseError() const
    {
        if (error)
            std::rethrow_exception(error);
    }
};

template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;

    LinkTask<T> get_return_object();
    void return_value(T result) { value = std::move(result); }
    T take()
    {
        raiseError();
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    LinkTask<void> get_return_object();
    void return_void() noexcept { }
    void take() const { raiseError(); }
};

} // namespace LinkTaskDetail

template <typename T>
class [[nodiscard]] LinkTask
{
public:
    using promise_type = LinkTaskDetail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    LinkTask() = default;
    explicit LinkTask(Handle handle)
        : m_handle(handle)
    {
    }
    LinkTask(LinkTask &&other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    LinkTask &operator=(LinkTask &&other) noexcept
    {
        if (this != &other) {
            destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~LinkTask() { destroy(); }

    // Runs a task nothing awaits up to its first suspension.
    void start() { m_handle.resume(); }
    bool done() const { return !m_handle || m_handle.done(); }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        m_handle.promise().continuation = awaiting;
        return m_handle;
    }
    T await_resume() { return m_handle.promise().take(); }

private:
    void destroy()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }

    Handle m_handle;
};

namespace LinkTaskDetail {

template <typename T>
LinkTask<T> Promise<T>::get_return_object()
{
    return LinkTask<T>(LinkTask<T>::Handle::from_promise(*this));
}

inline LinkTask<void> Promise<void>::get_return_object()
{
    return LinkTask<void>(LinkTask<void>::Handle::from_promise(*this));
}

} // namespace LinkTaskDetail
