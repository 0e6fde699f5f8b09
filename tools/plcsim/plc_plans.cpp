// The PLC's answers to each request: the steps it sends, expects and collects
// once the request's parameters are in.
#include "plc_protocol.h"
#include "plc_wire.h"

using namespace plc_wire;

void PlcProtocol::push_send(std::vector<std::uint8_t> bytes, Step::Tag tag)
{
    Step s{Step::send, std::move(bytes), tag};
    plan_.push_back(std::move(s));
}

void PlcProtocol::push_expect(std::uint8_t c, const char* what)
{
    Step s{Step::expect, {c}};
    s.what = what;
    plan_.push_back(std::move(s));
}

void PlcProtocol::push_ack_expected()
{
    push_expect(DLE, "DLE of the link's DLE ACK");
    push_expect(ACK, "ACK after the link's DLE");
}

// A closing is STX, the link's DLE ACK, the code with DLE EOT, and a second DLE ACK.
// push_closing(0x14) queues that exchange with 14 10 04 and then calls itself for 12 10 04;
// code_end is no error code, so the recursion stops there.
void PlcProtocol::push_closing(std::uint8_t code)
{
    push_send({STX});
    push_ack_expected();
    std::vector<std::uint8_t> tele;
    append_doubled(tele, {code});
    tele.push_back(DLE);
    tele.push_back(EOT);
    push_send(tele, Step::code);
    push_ack_expected();
    if (is_error_code(code))
        push_closing(code_end); // after an error the PLC ends the dialogue
}

// With head {00} and data {10} the text is 00 10 10 10 03, so a receiver has to know the header's
// length before it starts to undouble.
void PlcProtocol::push_data_answer(const std::vector<std::uint8_t>& head, const std::vector<std::uint8_t>& data)
{
    push_send({STX});
    push_ack_expected();
    // Status and header bytes travel as they are; only the data are doubled.
    std::vector<std::uint8_t> tele = head;
    append_doubled(tele, data);
    tele.push_back(DLE);
    tele.push_back(ETX);
    push_send(tele);
    push_ack_expected();
}

// finish_params() calls this with the parameter count already checked, so the fixed entries of
// params_ are indexed here without a test. A plan method that calls violation() empties plan_ and
// leaves the phase abandoned, so even the DLE ACK queued first is not sent.
void PlcProtocol::build_plan()
{
    plan_.clear();
    push_send({DLE, ACK}, Step::ack);
    switch (fc_) {
    case fc_system_parameters:
        push_data_answer({0}, mem_.system_parameters());
        push_closing(code_end);
        break;
    case fc_block_info: plan_block_info(); break;
    case fc_memory_read: plan_memory_read(); break;
    case fc_memory_write: plan_memory_write(); break;
    case fc_block_read: plan_block_read(); break;
    case fc_block_write:
    case fc_block_overwrite: plan_block_write(); break;
    case fc_block_delete:
        // The block is deleted while the plan is built, before the link has seen any answer.
        push_closing(mem_.delete_block(params_[0], params_[1]) ? code_end : error_no_block);
        break;
    case fc_block_directory: plan_block_directory(); break;
    case fc_compress:
    case fc_control_telegram:
    case fc_end_job: push_closing(code_end); break;
    case fc_start_job: plan_job_values(); break;
    case fc_dial: plan_dial(); break;
    }
}

void PlcProtocol::plan_block_info()
{
    const DataBlock* b = mem_.block(params_[0], params_[1]);
    if (b)
        push_data_answer({0}, mem_.block_info(*b, params_[0], params_[1]));
    else
        push_data_answer({error_no_block}, {});
    push_closing(code_end);
}

void PlcProtocol::plan_memory_read()
{
    const std::uint32_t start = param_address(0);
    const std::uint32_t end = param_address(1);
    std::vector<std::uint8_t> data = mem_.read_range(start, end);
    if (data.empty()) {
        violation("an end address after the start address", params_.back());
        return;
    }
    std::vector<std::uint8_t> head = {0};
    if (config_.addresses_in_read_header)
        head.insert(head.end(), params_.begin(), params_.end());
    else
        head.resize(1 + fixed_params_, 0);
    push_data_answer(head, data);
    push_closing(code_end);
}

// The checks come before write_bytes(), so a refused request leaves the memory as it was.
void PlcProtocol::plan_memory_write()
{
    const CpuModel& cpu = mem_.cpu();
    const bool wide = cpu.addr_mode == 0x14;
    const std::uint32_t start = param_address(0);
    std::vector<std::uint8_t> data(params_.begin() + fixed_params_, params_.end());
    const bool in_words = cpu.word_memory && !mem_.byte_addressed(start);
    if (data.empty() || (in_words && data.size() % 2)) {
        violation(in_words ? "an even number of data bytes" : "data bytes", DLE);
        return;
    }
    if (wide) {
        const std::uint32_t end = param_address(1);
        // read_units() counts units while data.size() counts bytes, hence the factor: 4 units of 2
        // bytes need 8 data bytes.
        if (read_units(cpu, start, end) * unit_size(cpu) != data.size()) {
            violation(std::to_string(read_units(cpu, start, end) * unit_size(cpu))
                          + " data bytes for the end address, not " + std::to_string(data.size()),
                      DLE);
            return;
        }
    }
    // In these areas a word holds one value byte behind a filler, so data positions 1, 3, 5 and so
    // on must hold cpu.filler. plan_job_values() relies on the same layout when it reads the
    // second byte.
    if (cpu.byte_area_words && mem_.byte_area(start) >= 0) {
        for (std::size_t i = 0; i < data.size(); i += 2)
            if (data[i] != cpu.filler) {
                violation("the filler byte " + hex(cpu.filler) + " at data position " + std::to_string(i + 1),
                          data[i]);
                return;
            }
    }
    mem_.write_bytes(start, data);
    push_closing(code_end);
}

void PlcProtocol::plan_block_read()
{
    const DataBlock* b = mem_.block(params_[0], params_[1]);
    // The data are read in units: a block of 100 words is 100 units on a CPU with word memory and
    // 200 otherwise.
    if (b)
        push_data_answer({0}, mem_.read_units(b->data_unit, b->words * (mem_.cpu().word_memory ? 1 : 2)));
    else
        push_data_answer({error_no_block}, {});
    push_closing(code_end);
}

void PlcProtocol::plan_block_write()
{
    const std::uint8_t type = params_[0], number = params_[1];
    const std::uint16_t words = std::uint16_t(param_word(2));
    push_closing(config_.block_write_first_code);
    push_expect(STX, "STX before the block's data");
    push_send({DLE, ACK}, Step::ack);
    push_expect(0x00, "NUL before the block's data");
    Step collect(Step::collect);
    collect.count = std::size_t(words) * 2;
    // The action runs from take_plan() once exactly count bytes have come, so a transfer that
    // breaks off creates no block. type, number and words are captured by value because these
    // locals are gone by then.
    collect.action = [this, type, number, words](const std::vector<std::uint8_t>& data) {
        if (!mem_.add_block(type, number, words))
            return;
        mem_.write_bytes(mem_.block(type, number)->data_unit, data);
    };
    plan_.push_back(std::move(collect));
    push_send({DLE, ACK}, Step::ack);
    push_closing(code_end);
}

void PlcProtocol::plan_block_directory()
{
    std::vector<std::uint8_t> dir;
    // Four bytes a block: its number, a zero, and its length plus 5, high byte first. A block of
    // 1600 words gives 1605, sent as 06 45. A type without blocks gets an answer with the header
    // alone.
    for (const auto& [key, b] : mem_.blocks())
        if (key.first == params_[0])
            dir.insert(dir.end(), {key.second, 0, std::uint8_t((b.words + 5) >> 8), std::uint8_t(b.words + 5)});
    push_data_answer({0}, dir);
    push_closing(code_end);
}

// Three header bytes, then per variable three bytes and its value: one byte
// for inputs, outputs and flags, a pad and the word otherwise.
void PlcProtocol::plan_job_values()
{
    const CpuModel& cpu = mem_.cpu();
    std::vector<std::uint8_t> data = {0, 0, 0};
    for (const auto& [code, unit] : var_list_) {
        data.insert(data.end(), {std::uint8_t(code), 0, 0});
        const std::uint64_t a = mem_.byte_address(unit);
        if (code <= '2') {
            data.push_back(mem_.byte_at(a + (cpu.byte_area_words ? 1 : 0)));
        } else {
            data.insert(data.end(), {0, mem_.byte_at(a), mem_.byte_at(a + 1)});
        }
    }
    push_send({STX});
    push_ack_expected();
    std::vector<std::uint8_t> tele;
    // Header and variables pass through the doubling together here, unlike in push_data_answer();
    // a value of 0x10 travels as 10 10.
    append_doubled(tele, data);
    tele.push_back(DLE);
    tele.push_back(ETX);
    push_send(tele);
    // No closing follows: the dialogue ends with this acknowledgement.
    push_ack_expected();
}

void PlcProtocol::plan_dial()
{
    if (params_.size() < 3 || params_[params_.size() - 2] != CR || params_.back() != LF) {
        violation("a number ending in CR LF", params_.empty() ? 0 : params_.back());
        return;
    }
    // Nothing is expected between the two sends, so run_sends() gives the link 10 06 15 in one
    // answer.
    push_send({NAK}); // the adapter's sign that the line is connected
}
