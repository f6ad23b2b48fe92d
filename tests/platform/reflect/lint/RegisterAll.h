#pragma once

/// Registers every engine and game type that assets may name.
void RegisterAllTypesForLint();
