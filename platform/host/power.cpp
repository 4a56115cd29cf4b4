// Power services: callbacks registered in slots, notified of power events.
#include "platform/power.h"

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {
constexpr int slot_count = 16;
constexpr int any_free_slot = -1;
// The first value a power callback receives: how many notifications it stands for. Every event
// is delivered on its own, so it is always one.
constexpr int notify_count = 1;
} // namespace
} // namespace sim::detail

using namespace sim::detail;

extern "C" int scePowerRegisterCallback(int slot, SceUID callback_id) {
    Console& c = console();
    bool known = false;
    for (const Callback& cb : c.callbacks)
        known = known || cb.id == callback_id;
    if (!known)
        return error(error_unknown_callback_id);
    if (slot == any_free_slot) {
        for (int s = 0; s < slot_count; ++s) {
            if (c.power_slots[s] == 0) {
                c.power_slots[s] = callback_id;
                return s;
            }
        }
        return error(error_power_slot);
    }
    if (slot < 0 || slot >= slot_count || c.power_slots[slot] != 0)
        return error(error_power_slot);
    c.power_slots[slot] = callback_id;
    return 0;
}

namespace sim {

void power_event(std::uint32_t flags) {
    detail::Console& c = detail::console();
    for (SceUID id : c.power_slots) {
        if (id == 0)
            continue;
        for (const detail::Callback& cb : c.callbacks)
            if (cb.id == id)
                detail::deliver_callback(*cb.owner,
                                         {id, detail::notify_count, static_cast<int>(flags)});
    }
}

} // namespace sim
