// Sending the project into the PLC's data block, receiving it back,
// comparing both, and reading the current inputs. Every outcome is shown to
// the user through core_messages(); the results are those of the workbench:
// 0, -1 (project untouched), -2 (project partly overwritten).
#pragma once

#include <cstdint>

#include "project.h"

extern const char* diff_system;
extern const char* unguel_system;
extern const char* sichern;
extern const char* kein_system;
extern const char* prs_fehler;
extern const char* dat_fehler;
extern const char* ok_system;
extern const char* kein_comm;

void system_senden_veltric();
int system_empfangen_veltric();
int system_verify_veltric();
// values: at least useinp floats. The same request reads the PLC's own
// outputs into plc_out (useout values) when the project has outputs.
int input_veltric(float* values);

// The outputs the fuzzy block computed, as the last input read found them
// beside the inputs; PlcOutFlg is 1 when that read found any of them
// written (a word not zero), 0 otherwise.
extern float plc_out[MAX_OUTPUTS];
extern int16_t PlcOutFlg;

// By CommFlg: COMM_PLC the PLC, COMM_NONE no link ("Communication is not
// possible").
void system_senden();
int system_empfangen();
int system_verify();
