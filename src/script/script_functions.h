// The functions that run code given at run time and reach scripts:
// execute_string, execute_file, script_execute, script_exists,
// script_get_name (and script_name) and script_get_text.
#pragma once

void RegisterScriptFunctions();
