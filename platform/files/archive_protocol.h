// The wire form of the archive service's calls: one request and one reply of
// fixed little-endian layout per call, after a greeting sent on connecting.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace archive {

inline constexpr char kGreeting[] = "KORVALIN (c)qx";
inline constexpr int kGreetingSize = 14;
inline constexpr int kRequestValues = 14;
inline constexpr int kReplyValues = 10;
inline constexpr int kRequestSize = 6 + 4 * kRequestValues;
inline constexpr int kReplySize = 2 + 4 * kReplyValues;
inline constexpr int kReplyTimeoutMs = 200;

// Where the service listens and the workbench looks for it:
// $KORVALIN_ARCHIVE, else korvalin-archive in $XDG_RUNTIME_DIR, the user's
// own directory; empty when neither is set.
inline std::string socket_path()
{
    const char* path = std::getenv("KORVALIN_ARCHIVE");
    if (path && *path) return path;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/korvalin-archive";
    return {};
}

enum Function : uint16_t { START = 0, STOP = 1, WRITE = 2, READ = 3 };
enum Result : uint16_t { ARCHIVE = 16, SIMULATION = 17 };

struct Request {
    uint16_t function = 0, inputs = 0, outputs = 0;
    float values[kRequestValues] = {};
};
struct Reply {
    uint16_t result = 0;
    float values[kReplyValues] = {};
};

inline void put16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void put_float(unsigned char* p, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline float get_float(const unsigned char* p)
{
    const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

inline void encode(const Request& r, unsigned char* out)
{
    put16(out, r.function);
    put16(out + 2, r.inputs);
    put16(out + 4, r.outputs);
    for (int i = 0; i < kRequestValues; ++i) put_float(out + 6 + 4 * i, r.values[i]);
}
inline void decode(const unsigned char* in, Request& r)
{
    r.function = get16(in);
    r.inputs = get16(in + 2);
    r.outputs = get16(in + 4);
    for (int i = 0; i < kRequestValues; ++i) r.values[i] = get_float(in + 6 + 4 * i);
}
inline void encode(const Reply& r, unsigned char* out)
{
    put16(out, r.result);
    for (int i = 0; i < kReplyValues; ++i) put_float(out + 2 + 4 * i, r.values[i]);
}
inline void decode(const unsigned char* in, Reply& r)
{
    r.result = get16(in);
    for (int i = 0; i < kReplyValues; ++i) r.values[i] = get_float(in + 2 + 4 * i);
}

}  // namespace archive
