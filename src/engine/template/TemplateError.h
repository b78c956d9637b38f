#pragma once
// TemplateError: a template or scene file that cannot be built. The message names the file,
// the object path inside it and, where one is at fault, the component and field:
//   "ui.ab/Panel.prefab.json: Panel/Child: Button.interactable: expected true or false, got ..."
#include <stdexcept>
#include <string>

namespace engine {

class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
