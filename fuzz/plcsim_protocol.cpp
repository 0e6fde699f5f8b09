// Bytes from the line into the simulated PLC: whatever arrives, it answers,
// reports or ignores, and never overruns its memory or its plan.
#include "cpu_model.h"
#include "plc_memory.h"
#include "plc_protocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto& cpus = cpu_models();
    const CpuModel& cpu = cpus[data[0] % cpus.size()];
    PlcMemory memory(cpu);
    memory.add_block(block_db, 16, 40);
    memory.add_block(block_dx, 130, 1600);
    ProtocolConfig config;
    config.mux = data[1] & 1;
    config.modem = data[1] & 2;
    PlcProtocol protocol(memory, config);
    protocol.set_reporting([](const std::string&) {}, [](const std::string&) {});
    double t = 0;
    for (std::size_t i = 2; i < size; ++i) {
        // A byte above 0xF0 after a 0xF0 marker stands for a pause on the line.
        if (data[i] == 0xF0 && i + 1 < size) {
            t += 100.0 * (data[++i] & 0x0F);
            continue;
        }
        protocol.receive(data[i], t);
    }
    return 0;
}
