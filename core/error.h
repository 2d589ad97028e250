#pragma once

#include <exception>
#include <functional>

// An operation that fails raises its message number; the handler at the top of
// a command shows it with ShowMessage. Numbers below 513 end the operation but
// are never shown.
class AppError : public std::exception
{
public:
    explicit AppError(int number) : m_number(number) {}
    int number() const noexcept { return m_number; }
    const char *what() const noexcept override { return "application error"; }

private:
    int m_number;
};

// Runs operation; the number of the AppError it raised, else 0.
int ErrorNumberOf(const std::function<void()> &operation);
