// The period's report rows as 股东明细 offers them, read through the host's tax
// manager: the company's taxpayer id and name, the row's declaration id, and whether
// its declaration was sent.
#pragma once

#include <vector>

#include "HostServices.h"
#include "MainFrame.h"

std::vector<TDetailRow> PeriodReportRows(THostServices& Services);
