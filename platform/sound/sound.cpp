// The beep as a square wave queued on the SDL audio device.
#include "sound/sound.h"

#include <SDL.h>

#include <vector>

#include "clock/clock.h"

namespace sound {
namespace {

constexpr int kRate = 22050;
constexpr int kHz = 500;
constexpr int kMs = 50;

SDL_AudioDeviceID g_device = 0;
int g_beeps = 0;

}  // namespace

bool open_audio() {
    if (g_device) return true;
    // Interrupt and termination signals end the program as usual; SDL would
    // turn them into a quit event that the workbench does not act on.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!g_device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void close_audio() {
    if (!g_device) return;
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void beep() {
    ++g_beeps;
    if (g_device) {
        std::vector<int16_t> wave(kRate * kMs / 1000);
        const int half_period = kRate / kHz / 2;
        for (size_t i = 0; i < wave.size(); ++i) wave[i] = (i / half_period) % 2 ? 4000 : -4000;
        SDL_QueueAudio(g_device, wave.data(), static_cast<Uint32>(wave.size() * sizeof(int16_t)));
    }
    clk::sleep_ms(kMs);
}

int beep_count() { return g_beeps; }

}  // namespace sound
