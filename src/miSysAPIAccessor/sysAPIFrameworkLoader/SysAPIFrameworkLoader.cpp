/*
 * Lazily instantiates the framework once per loader and hands the same raw handle to every later
 * caller. The lock covers both the null check and the instantiation, so concurrent first calls
 * create only one framework.
 */
#include "miSysAPIAccessor/sysAPIFrameworkLoader/SysAPIFrameworkLoader.h"

#include <boost/thread/lock_guard.hpp>
#include <memory>

#include "sysapicpp/propbag/StringConversion.h"

namespace misysapiaccessor {
namespace {
constexpr zuerr::SourceLocation kInstantiate =
    sysapicpp::hresultLocation("sysapicpp/framework/FrameworkHandle", 59);
}

SysAPIFrameworkLoader::SysAPIFrameworkLoader(std::string expertList)
    : expertList_(std::move(expertList)) {}

SysAPIFrameworkLoader::~SysAPIFrameworkLoader() = default;

FrameworkHandle* SysAPIFrameworkLoader::getFramework() {
  boost::lock_guard<boost::mutex> guard(lock_);
  if (framework_) return framework_;
  auto handle = std::make_unique<FrameworkHandle>();
  const std::wstring experts = sysapicpp::toWideString(expertList_);
  ImxSysFramework* framework = nullptr;
  sysapicpp::throwIfFailed(zusysInstantiateFramework3(1, 0, 2, experts.c_str(), &framework),
                           kInstantiate);
  // A success without a framework would leave a handle that crashes on first use.
  if (!framework) sysapicpp::throwIfFailed(E_UNEXPECTED, kInstantiate);
  handle->attach(framework);
  // The handle leaves the unique_ptr only after both checks pass; a throw before this point
  // destroys it and keeps framework_ null.
  framework_ = handle.release();
  return framework_;
}

}  // namespace misysapiaccessor
