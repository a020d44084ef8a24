/*
 * Defines the one global options record, with every field at its default.
 */
#include "Options.h"

Options tOptions;
