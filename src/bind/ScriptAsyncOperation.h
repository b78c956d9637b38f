#pragma once
// The script form of an engine asynchronous operation lives with the coroutine helper, which
// waits for it when a coroutine yields one.
#include "script/ScriptAsyncOperation.h"
