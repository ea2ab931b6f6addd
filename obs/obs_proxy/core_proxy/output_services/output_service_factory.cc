/*
 * Registers two factory lambdas, one for each output service, so nothing is constructed here; each
 * call of a lambda makes a new instance.
 */
#include "obs/obs_proxy/core_proxy/output_services/output_service_factory.h"

#include <memory>

#include "obs/obs_proxy/app/obs_access_stub.h"
#include "obs/obs_proxy/core_proxy/output_services/colive_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"

namespace obs_proxy {

void InstallOutputServiceFactory() {
  SetOutputServiceFactories(
      []() -> std::shared_ptr<OutputService> {
        auto service = std::make_shared<OBSOutputServiceImpl>(GetEnginePreferences());
        // Runs after make_shared has returned, so signals are connected to a fully constructed
        // object.
        service->ConnectOutputSignals();
        return service;
      },
      []() -> std::shared_ptr<ColiveOutputService> { return std::make_shared<ColiveOutputServiceImpl>(); });
}

}  // namespace obs_proxy
