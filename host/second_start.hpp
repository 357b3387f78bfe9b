// What the running program does with a second start's arguments.
#pragma once

#include "host/framework/app.hpp"
#include "host/launch_state.hpp"
#include "host/single_instance.hpp"

namespace host {

/// What a second start asks of the running program.
enum class SecondStart { tell_main, raise_main, nothing };
SecondStart second_start_action(const LaunchArgs& args);

/// Main thread: tells "main" of an opener, a quit or a link, or brings
/// "main" forward; a hidden start or a refused link does nothing.
void on_second_instance(framework::App& app, const HandOver& message);

/// Hand-overs reach `app` from now on. Main thread, before `run`.
void serve_second_starts(framework::App& app);

/// Before the toolkit starts: hands this start's arguments to a running
/// program and ends the process, or answers the instance this process now
/// holds (none when the service could not be set up; that is logged).
std::shared_ptr<SingleInstance> claim_single_instance(const std::string& identifier, int argc,
                                                      char** argv);

}  // namespace host
