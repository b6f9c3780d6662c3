#pragma once
// Money comes only from the exchangers (and later the venues), so until the first exchanger is
// open the other pads leave enough money on the balance to buy it.
#include <string>

namespace engine {
class World;
}

// Money still missing on the cheapest exchanger of the scene; 0 once any exchanger is open or
// when the scene has none.
int ExchangerReserve(engine::World& world);
// How much of `want` a pad other than an exchanger's may take now: never below the reserve.
int SpendableKeepingExchanger(engine::World& world, int want);
// What a held-back pad says: how much is kept, and for what.
std::string KeepForExchangerHint(engine::World& world);
