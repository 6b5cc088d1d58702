// Screen classes by name, so the runner, tests and developers can open any screen directly.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Scene;
}

using SceneFactory = std::function<eng::Scene*()>;

class ScreenRegistry {
public:
    static void add(const std::string& name, SceneFactory factory);
    /// A fresh scene of the named screen class; nullptr if the name is unknown.
    static eng::Scene* create(const std::string& name);
    static bool has(const std::string& name);
    static std::vector<std::string> names();
};

struct ScreenRegistrar {
    ScreenRegistrar(const char* name, SceneFactory factory) { ScreenRegistry::add(name, factory); }
};

// One line beside each screen's scene(): REGISTER_SCREEN(SceneMenu);
#define REGISTER_SCREEN(Class) static ScreenRegistrar screenRegistrar##Class(#Class, &Class::scene)
