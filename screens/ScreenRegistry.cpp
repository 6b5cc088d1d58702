/*
 * Keeps one name-to-factory map, which screens fill during static initialisation and callers then
 * query by name.
 */
#include "screens/ScreenRegistry.h"

#include <map>

namespace {
// Built on first use, so a registrar in another source file can add to it whatever the
// initialisation order.
std::map<std::string, SceneFactory>& table() {
    static std::map<std::string, SceneFactory> t;
    return t;
}
}  // namespace

void ScreenRegistry::add(const std::string& name, SceneFactory factory) { table()[name] = factory; }

eng::Scene* ScreenRegistry::create(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second();
}

bool ScreenRegistry::has(const std::string& name) { return table().count(name) != 0; }

std::vector<std::string> ScreenRegistry::names() {
    std::vector<std::string> out;
    for (auto& [name, f] : table()) out.push_back(name);
    return out;
}
