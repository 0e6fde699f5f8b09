// 8-bit I/O port access to the data-acquisition card. The motion code talks
// to the card only through this interface, so it runs against the real card
// (hardware_ports.h) or against a model of the card and the arm behind it
// (simulated_card.h).
#pragma once

#include <cstdint>

class PortIO {
public:
    virtual ~PortIO() = default;
    virtual std::uint8_t in(std::uint16_t port) = 0;
    virtual void out(std::uint16_t port, std::uint8_t value) = 0;
};

// The card occupies six ports from its base address.
constexpr int CardPortCount = 6;

enum class CardKind { Hardware, Simulated };

// The backend asked for: option is the value of --card (nullptr when the
// option is absent), else the environment variable TAVINOR_CARD decides.
// "sim" chooses the simulated card, anything else the hardware. Returns
// false, with kind unchanged, for an option value other than "sim" or
// "hardware".
bool ChooseCardKind(const char* option, CardKind& kind);
