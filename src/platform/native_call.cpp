/*
 * Describes a call to libffi at run time, makes it and copies the result out. Argument types and
 * value addresses sit in two parallel arrays that must outlive the call.
 */
#include "platform/native_call.h"

#include <ffi.h>

#include <cstdint>

namespace platform {

// The result is reset first, so a false return leaves 0.0 and an empty text. `entry` must really
// have the described signature, as nothing here can check it.
bool CallNative(void* entry, bool calleeCleans, const std::vector<RNativeArgument>& arguments, bool stringResult,
                RNativeResult& result) {
  result = RNativeResult{};
  if (!entry) return false;
  const size_t n = arguments.size();
  std::vector<ffi_type*> types(n);
  std::vector<void*> values(n);
  for (size_t i = 0; i < n; ++i) {
    const RNativeArgument& a = arguments[i];
    types[i] = a.isString ? &ffi_type_pointer : &ffi_type_double;
    // libffi wants the address of each value, so a string passes the address of its pointer, not
    // the pointer itself.
    values[i] = a.isString ? const_cast<void*>(static_cast<const void*>(&a.text))
                           : const_cast<void*>(static_cast<const void*>(&a.real));
  }
  ffi_abi abi = FFI_DEFAULT_ABI;
#if defined(__i386__) && !defined(_WIN64)
  if (calleeCleans) abi = FFI_STDCALL;
#else
  (void)calleeCleans;
#endif
  ffi_cif cif;
  ffi_type* returnType = stringResult ? &ffi_type_pointer : &ffi_type_double;
  if (ffi_prep_cif(&cif, abi, unsigned(n), returnType, n ? types.data() : nullptr) != FFI_OK) return false;
  if (stringResult) {
    // A pointer result comes back in a whole return register.
    ffi_arg raw = 0;
    ffi_call(&cif, FFI_FN(entry), &raw, n ? values.data() : nullptr);
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(raw));
    if (text) result.text = text;
  } else {
    double real = 0.0;
    ffi_call(&cif, FFI_FN(entry), &real, n ? values.data() : nullptr);
    result.real = real;
  }
  return true;
}

}  // namespace platform
