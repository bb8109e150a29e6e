/*
 * Reads and writes the field types whose JSON form needs more than a plain type check, and reports
 * bad data as FieldError. Numbers are checked for kind first and for range second, so the two
 * mistakes give different messages. References go by name through the ReferenceResolver: JSON null
 * clears the field, and a name that resolves to nothing is an error.
 */
#include "platform/Registration.h"

#include <cmath>
#include <limits>

#include "platform/BoundedInput.h"

namespace dl {

namespace detail {
// Dumps the value on one line. The replace handler matters because dump() would otherwise throw
// its own exception on invalid UTF-8, hiding the FieldError.
void wrongType(const char* expected, const nlohmann::json& got) {
  throw FieldError(std::string("expected ") + expected + ", found " +
                   got.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
}  // namespace detail

void FieldTraits<int>::read(int& v, const nlohmann::json& j, ReferenceResolver&) {
  // Accepts a float without a fraction, so 3.0 reads as 3 while 3.5 is refused.
  bool whole = j.is_number_integer() ||
               (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>());
  if (!whole) detail::wrongType(name, j);
  if (!jsonToInt(j, v)) throw FieldError("value " + j.dump() + " does not fit a 32-bit int");
}

void FieldTraits<float>::read(float& v, const nlohmann::json& j, ReferenceResolver&) {
  if (!j.is_number()) detail::wrongType(name, j);
  if (!jsonToFloat(j, v)) throw FieldError("value " + j.dump() + " is not a finite float");
}

// The caller must have checked that j is an array longer than i, because indexing a const array
// past its end is undefined. A wrong kind reports the whole array, a bad number just the entry.
static float component(const nlohmann::json& j, size_t i, const char* what) {
  float f = 0;
  if (!j[i].is_number()) detail::wrongType(what, j);
  if (!jsonToFloat(j[i], f)) throw FieldError("value " + j[i].dump() + " is not a finite float");
  return f;
}

void FieldTraits<Vec3>::read(Vec3& v, const nlohmann::json& j, ReferenceResolver&) {
  if (!j.is_array() || j.size() != 3) detail::wrongType("vector [x, y, z]", j);
  // All three components are read before v is assigned, so a bad one leaves the old vector in
  // place.
  v = {component(j, 0, name), component(j, 1, name), component(j, 2, name)};
}

void FieldTraits<Color>::read(Color& v, const nlohmann::json& j, ReferenceResolver&) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) detail::wrongType("colour [r, g, b(, a)]", j);
  // Alpha defaults to opaque: [1, 0, 0] reads as (1, 0, 0, 1).
  v = {component(j, 0, name), component(j, 1, name), component(j, 2, name),
       j.size() == 4 ? component(j, 3, name) : 1.0f};
}

void FieldTraits<Ref<Object>>::read(Ref<Object>& v, const nlohmann::json& j, ReferenceResolver& r) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) detail::wrongType("object path", j);
  Object* o = r.object(j.get<std::string>());
  if (!o) throw FieldError("no object " + j.get<std::string>());
  v = o;
}

nlohmann::json FieldTraits<Ref<Object>>::write(const Ref<Object>& v) {
  if (!v) return nullptr;
  // An object outside any scene has no scene path to give, so it is written in the "@Name" form
  // used for resource templates.
  return v->scene() ? v->path() : "@" + v->name;
}

void FieldTraits<const Picture*>::read(const Picture*& v, const nlohmann::json& j, ReferenceResolver& r) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) detail::wrongType("picture name", j);
  // Assigned before the check, so a failed lookup leaves the field null, whereas an object
  // reference keeps its old value.
  v = r.picture(j.get<std::string>());
  if (!v) throw FieldError("no picture " + j.get<std::string>());
}

nlohmann::json FieldTraits<const Picture*>::write(const Picture* const& v) {
  return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
}

void FieldTraits<const AudioClip*>::read(const AudioClip*& v, const nlohmann::json& j, ReferenceResolver& r) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) detail::wrongType("clip name", j);
  v = r.clip(j.get<std::string>());
  if (!v) throw FieldError("no clip " + j.get<std::string>());
}

nlohmann::json FieldTraits<const AudioClip*>::write(const AudioClip* const& v) {
  return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
}

}  // namespace dl
