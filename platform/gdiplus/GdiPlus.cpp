#include "GdiPlus.h"

Status TGPPen::SetWidth(float width) { FWidth = width; return Ok; }
Status TGPGraphicsPath::AddLine(float, float, float, float) { return NotImplemented; }
Status TGPGraphicsPath::AddArc(float, float, float, float, float, float) { return NotImplemented; }
Status TGPGraphicsPath::AddRectangle(float, float, float, float) { return NotImplemented; }
Status TGPGraphicsPath::StartFigure() { return Ok; }
Status TGPGraphicsPath::CloseFigure() { return Ok; }
Status TGPGraphicsPath::Reset() { FFigures.clear(); return Ok; }
int TGPGraphicsPath::GetPointCount() const { return 0; }
void TGPGraphicsPath::AddPoint(float, float) {}
Status TGPGraphics::SetSmoothingMode(SmoothingMode mode) { FSmoothing = mode; return Ok; }
Status TGPGraphics::DrawPath(const TGPPen&, const TGPGraphicsPath&) { return NotImplemented; }
Status TGPGraphics::FillPath(const TGPSolidBrush&, const TGPGraphicsPath&) { return NotImplemented; }
Status TGPGraphics::DrawLine(const TGPPen&, float, float, float, float) { return NotImplemented; }
Status TGPGraphics::FillRectangle(const TGPSolidBrush&, float, float, float, float) { return NotImplemented; }
