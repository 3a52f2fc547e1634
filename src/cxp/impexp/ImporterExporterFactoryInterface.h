// Builds a fresh attribute-configuration importer/exporter for one import or export call on a
// session; the caller owns what it gets and destroys it after that call.
#pragma once

#include <memory>

namespace impexp {
class ImporterExporterInterface;
}

namespace cxp {

template <class Session>
class ImporterExporterFactoryInterface {
 public:
  virtual ~ImporterExporterFactoryInterface() = default;
  virtual std::unique_ptr<impexp::ImporterExporterInterface> create(Session& session) = 0;
};

}  // namespace cxp
