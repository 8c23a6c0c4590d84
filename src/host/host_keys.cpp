/*
 * Queues changes of key state and releases them to polling one by one.
 */
#include "host/host_keys.h"

namespace mirvo {

void KeyEvents::push(u8 key, bool down) {
    // `held_` includes the events still waiting, so a repeated press adds nothing.
    if (held_[key] == down) return;
    held_[key] = down;
    waiting_.push_back({key, down});
}

HostKeys KeyEvents::poll() {
    // A key's release waits while its press belongs to this pass, and holds up everything behind
    // it.
    if (!waiting_.empty() && !pressed_this_pass_[waiting_.front().key]) {
        const Event event = waiting_.front();
        waiting_.pop_front();
        reported_[event.key] = event.down;
        pressed_this_pass_[event.key] = event.down;
    }
    return reported_;
}

void KeyEvents::release_all() {
    for (std::size_t key = 0; key < held_.size(); ++key) push(u8(key), false);
}

void KeyEvents::settle() {
    waiting_.clear();
    reported_ = held_;
}

}  // namespace mirvo
