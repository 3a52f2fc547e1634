// The trace record of vexa_ConfigureVertical(vi, "0", 1.0, 0.0, 1, 1.0, VI_TRUE) on a registered
// session of the given resource name that succeeds: one text per line of the call-logging
// stand-in's log, each the start of its line with the cookie left out. Shared by the frame's tests
// and the end-to-end tests.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> configureVerticalRecord(const std::string& resource,
                                                        unsigned long vi) {
  return {
      "GetCookie api=17 function=4 one=1 name=vexa_ConfigureVertical",
      "Param 0 dummyerror type=14 element=8 total=8",
      "Param 1 dummysessn type=45 element=1 total=" + std::to_string(resource.size()) + " data=\"" +
          resource + "\"",
      "Param 2 dummyintch type=14 element=8 total=8",
      "Param 3 vi type=35 element=4 total=4 data=" + std::to_string(vi),
      "Param 4 channelList type=45 element=1 total=1 data=\"0\"",
      "Param 5 range type=19 element=8 total=8",
      "Param 6 offset type=19 element=8 total=8",
      "Param 7 coupling type=3 element=4 total=4 data=1",
      "Param 8 probeAttenuation type=19 element=8 total=8",
      "Param 9 enabled type=21 element=2 total=2 data=1",
      "EndParams 10",
      "Return 0 dummyerror type=45 element=1 total=0",
      "Return 1 dummyintch type=45 element=1",
      "FuncReturn 2 (null) type=23 element=4 total=4 data=0 success=1",
      "EndReturns 3",
      "FreeCookie",
  };
}
