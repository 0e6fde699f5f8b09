#include "messages.h"

#include <cstdio>

void StderrMessages::wait(int, int, const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

void StderrMessages::delay(int, int, const std::string& text, int)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

char StderrMessages::ask(int, int, const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    return 'N';
}

namespace {
StderrMessages stderr_messages;
CoreMessages* receiver = &stderr_messages;
}

CoreMessages& core_messages()
{
    return *receiver;
}

void set_core_messages(CoreMessages* r)
{
    receiver = r ? r : &stderr_messages;
}

namespace {
class NoRetry : public DiskErrors {
public:
    DiskAnswer failed_open(const char*, int) override { return DiskAnswer::none; }
};
NoRetry no_retry;
DiskErrors* disk_handler = &no_retry;
}

DiskErrors& disk_errors()
{
    return *disk_handler;
}

void set_disk_errors(DiskErrors* handler)
{
    disk_handler = handler ? handler : &no_retry;
}
