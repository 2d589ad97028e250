/*
 * Only AppError is caught; any other exception reaches the caller.
 */
#include "core/error.h"

int ErrorNumberOf(const std::function<void()> &operation)
{
    try {
        operation();
        return 0;
    } catch (const AppError &error) {
        return error.number();
    }
}
