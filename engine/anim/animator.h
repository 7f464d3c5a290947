// The animation controller's parameters: floats and bools addressed by name, which the character
// code writes and the drawing reads. Parameters are declared in the scene file ("parameters") or by
// code (declare_float / declare_bool); an unknown name (or the wrong type) reads as 0 / false and
// is not written, with one warning per name in the log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace engine {

// A parameter as a scene file declares it.
struct AnimatorParameter {
    std::string name;
    bool is_bool = false;
    float value = 0.0f; // the default; a bool's is true when non-zero

    static void describe(FieldList<AnimatorParameter>& f) {
        f.field("name", &AnimatorParameter::name)
            .field("isBool", &AnimatorParameter::is_bool)
            .field("value", &AnimatorParameter::value);
    }
};

class Animator : public Component {
public:
    // Declarations from the scene file; the live values start from them at awake().
    std::vector<AnimatorParameter> parameters;

    static void describe(ClassInfo<Animator>& c);

    // Declaring a name again changes its type and sets the value.
    void declare_float(std::string_view name, float value = 0.0f);
    void declare_bool(std::string_view name, bool value = false);
    bool has_parameter(std::string_view name) const;

    float get_float(std::string_view name) const;
    void set_float(std::string_view name, float value);
    bool get_bool(std::string_view name) const;
    void set_bool(std::string_view name, bool value);

    void awake() override;
    void inspect(nlohmann::json& out) const override;

private:
    struct Value {
        std::string name;
        bool is_bool = false;
        float value = 0.0f;
    };
    const Value* find(std::string_view name, bool is_bool) const;
    Value* find(std::string_view name, bool is_bool);
    void declare(std::string_view name, bool is_bool, float value);
    void warn_once(std::string_view name) const;

    std::vector<Value> values_;
    mutable std::vector<std::string> warned_;
};

} // namespace engine
