// The record handed with every command. Which type |data| points to is
// fixed per command id (see command_ids.h); a command executed without data
// still receives a record, with |data| null. The record and its data belong
// to the caller and live only for the duration of the call.
#pragma once

struct CommandParams {
  void* data = nullptr;
};

// The command's data as |T|, or null when the command came without data.
template <typename T>
T* CommandData(const CommandParams* params) {
  return params ? static_cast<T*>(params->data) : nullptr;
}
