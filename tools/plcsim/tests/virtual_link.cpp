#include "virtual_link.h"

#include <cstring>

namespace {

// The link whose engine the library's entry vector reaches.
VirtualLink* serving = nullptr;

} // namespace

bool VirtualLink::start(SimOptions options, std::string& error)
{
    sim_options_ = options;
    sim_ = std::make_unique<Simulator>(options);
    return sim_->setup(error);
}

std::uint16_t VirtualLink::load(std::uint16_t timeout_ticks)
{
    stop();
    std::memcpy(image_ + tool_signature_offset, tool_signature, tool_signature_length);
    driver_ = std::make_unique<Driver>(
        [this](int) {
            auto line = std::make_unique<VirtualLine>(clock_, sim_options_.line_rate);
            line->answer_with(&sim_->protocol(), &sim_->lock());
            line_ = line.get();
            return line;
        },
        image_, clock_);
    serving = this;
    tool_vector(toolint_nr) = {image_, &VirtualLink::entry};
    toolbox_loaded();
    timeout_var = timeout_ticks;
    return new_ss(1);
}

void VirtualLink::stop()
{
    if (!driver_)
        return;
    driver_.reset();
    line_ = nullptr;
    tool_vector(toolint_nr) = {};
    toolbox_ptr = {};
    tool_head = nullptr;
    tool_inst = 0;
    serving = nullptr;
}

void VirtualLink::entry(par_block_t* block)
{
    serving->driver_->entry(block);
}
