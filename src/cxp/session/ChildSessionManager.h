// The child sessions of a multi-instrument session, each opened through libvexa's
// vexa_InitWithOptions with its resource name and option string converted to the locale's
// multibyte encoding.
//
// A child open that answers non-zero fails the whole open (a warning as well as an error) with
// that status, the child's resource name and the elaboration left on VI_NULL's record, which is
// then cleared. A handle that such an open wrote is closed (DisableParentSessionAutoClose, close,
// statuses ignored) before the error leaves, so that no child session is left behind.
// Destroying the manager closes what is still open, in opening order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cxp/session/AutoSession.h"
#include "cxp/session/ChildSessionManagerInterface.h"
#include "foundation/zuhtl/NonCopyable.h"
#include "zusstutf8/mbsToUtf8.h"

namespace cxp {

// The open call of a child: vexa_InitWithOptions with the caller's idQuery flag.
struct InitWithOptionsOpener {
  ViBoolean idQuery = 0;
  ViStatus operator()(const vexa_wrapper::VexaLibraryInterface& library, const char* resource,
                      bool reset, const char* options, ViSession* vi) const {
    return library.vexa_InitWithOptions(resource, idQuery, reset ? 1 : 0, options, vi);
  }
};

template <class Library, class OpenFunction, bool Unused>
class ChildSessionManager
    : public ChildSessionManagerInterface,
      private zuhtl::NonCopyableT<ChildSessionManager<Library, OpenFunction, Unused>> {
 public:
  ChildSessionManager(const Library& library, const ivi_wrapper::IVILibraryInterface& ivi,
                      OpenFunction open, std::vector<ChildSessionInfo> planned)
      : library_(library), ivi_(ivi), open_(std::move(open)), planned_(std::move(planned)) {}

  ~ChildSessionManager() override {
    opened_.clear();
    for (AutoSession& session : sessions_) session.closeQuietly();
  }

  ChildIterator begin() const override { return opened_.cbegin(); }
  ChildIterator end() const override { return opened_.cend(); }

  void openChildSessions(bool reset) override {
    for (const ChildSessionInfo& child : planned_) {
      const std::string options = zusstutf8::utf8ToMbsOrThrow(child.childOptionString.c_str(), 0);
      AutoSession session(library_, ivi_, child.resourceName);
      const std::string resource = zusstutf8::utf8ToMbsOrThrow(child.resourceName.c_str(), 0);
      const ViStatus status =
          open_(library_, resource.c_str(), reset, options.c_str(), session.viAddress());
      // A handle written by a failed open is closed by the session's destructor.
      if (status != 0) throwChildSessionError(ivi_, status, child.resourceName);
      ChildSessionInfo info = child;
      info.vi = session.vi();
      sessions_.push_back(std::move(session));
      opened_.push_back(std::move(info));
    }
  }

  void closeChildSessions() override {
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it) {
      const int32_t status = it->close();
      if (status == 0) continue;
      // The children before the failing one are closed in opening order as the error leaves.
      const std::string resource = it->resourceName();
      struct CloseRest {
        ChildSessionManager& self;
        ~CloseRest() {
          for (AutoSession& session : self.sessions_) session.closeQuietly();
          self.sessions_.clear();
          self.opened_.clear();
        }
      } closeRest{*this};
      throwChildSessionError(ivi_, status, resource);
    }
    sessions_.clear();
    opened_.clear();
  }

 private:
  const Library& library_;
  const ivi_wrapper::IVILibraryInterface& ivi_;
  OpenFunction open_;
  std::vector<ChildSessionInfo> planned_;
  std::vector<AutoSession> sessions_;
  std::vector<ChildSessionInfo> opened_;
};

using VexaChildSessionManager =
    ChildSessionManager<vexa_wrapper::VexaLibraryInterface, InitWithOptionsOpener, false>;

}  // namespace cxp
