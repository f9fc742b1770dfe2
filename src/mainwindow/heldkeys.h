#pragma once
#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace mirvo {

// The keys the frame handler repeats while they are held, in the order in
// which the first held one acts: the text down and up, the previous and the
// next entry of the round list.
enum class HeldKey : uint8_t { textdown, textup, previous, next };

// Which of those keys are held now.
class HeldKeys {
public:
    HeldKeys() = default;
    HeldKeys(std::initializer_list<HeldKey> keys)
    {
        for (HeldKey k : keys) press(k);
    }

    bool held(HeldKey k) const { return keys.test(slot(k)); }
    void press(HeldKey k) { keys.set(slot(k)); }
    void release(HeldKey k) { keys.reset(slot(k)); }
    void releaseall() { keys.reset(); }

    friend bool operator==(const HeldKeys&, const HeldKeys&) = default;

private:
    static constexpr size_t slotcount = 4;
    static size_t slot(HeldKey k) { return size_t(k); }
    std::bitset<slotcount> keys;
};

} // namespace mirvo
