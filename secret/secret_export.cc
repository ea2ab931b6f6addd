/*
 * Hands the loading program a new core, with program-log joining switched on.
 */
#include "secret/secret_core_impl.h"

extern "C" __attribute__((visibility("default"))) secret::SecretCore* CreateOrvelleSecret() {
  secret::SecretCoreImpl::Options options;
  options.join_program_log = true;
  return new secret::SecretCoreImpl(options);
}
