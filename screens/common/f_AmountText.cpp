/*
 * Reads typed text into ten-thousandths, computes tax on them and turns them back into text or
 * Currency. ParseAmountText works on the digit characters and rounds once at the end, so no
 * floating point is involved. It and CalcAmountTax clamp their results to 10^30, which leaves
 * 128-bit sums ample room. Parsing and formatting read the same global decimal separator, so a
 * shown amount can be read back.
 */
#include "f_AmountText.h"

#include "Format.h"
#include "FormatSettings.h"
#include "SysUtils.h"

namespace {

// The cast keeps bytes above 127 from comparing as negative, and so passing for blanks, where char
// is signed.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

TAmount Clamp(TAmount V) { return V > AmountCap ? AmountCap : V < -AmountCap ? -AmountCap : V; }

// N / D rounded to the nearest integer, a half going to the even neighbour (D > 0).
TAmount DivHalfEven(TAmount N, TAmount D) {
    // Division truncates towards zero, so a negative remainder is moved into 0..D-1 and Q becomes
    // the floor. For N = -250 and D = 100, Q = -2 and R = -50 become -3 and 50: a tie with Q odd,
    // giving -2.
    TAmount Q = N / D, R = N % D;
    if (R < 0) {
        R += D;
        --Q;
    }
    TAmount Twice = 2 * R;
    if (Twice > D || (Twice == D && Q % 2 != 0)) ++Q;
    return Q;
}

}  // namespace

TAmount ParseAmountText(const String& Text) {
    // The grammar of the class library's text to Currency: blanks, a sign, digits with
    // one decimal separator, an optional exponent; anything else is no number (0).
    const char Sep = FormatSettings.DecimalSeparator;
    size_t B = 0, E = Text.size();
    while (B < E && IsBlank(Text[B])) ++B;
    while (E > B && IsBlank(Text[E - 1])) --E;
    if (B == E) return 0;
    size_t I = B;
    bool Neg = false;
    if (Text[I] == '+' || Text[I] == '-') {
        Neg = Text[I] == '-';
        ++I;
    }
    // Significant digits (leading zeros dropped); past 40 only a non-zero digit matters.
    char Digits[40];
    int ND = 0;
    long long IntDigits = 0, LeadingFracZeros = 0;
    bool Sticky = false, AnyDigit = false, SeenPoint = false;
    for (; I < E; ++I) {
        char C = Text[I];
        if (C >= '0' && C <= '9') {
            AnyDigit = true;
            if (ND == 0 && C == '0') {
                if (SeenPoint) ++LeadingFracZeros;
                continue;
            }
            if (ND < 40)
                Digits[ND++] = C;
            else if (C != '0')
                Sticky = true;
            // Digits past the 40 stored still count here, or the magnitude would shrink.
            if (!SeenPoint) ++IntDigits;
        } else if (C == Sep && !SeenPoint) {
            SeenPoint = true;
        } else {
            break;
        }
    }
    if (!AnyDigit) return 0;
    long long Exp10 = 0;
    if (I < E && (Text[I] == 'e' || Text[I] == 'E')) {
        ++I;
        bool ENeg = false;
        if (I < E && (Text[I] == '+' || Text[I] == '-')) {
            ENeg = Text[I] == '-';
            ++I;
        }
        if (I >= E || Text[I] < '0' || Text[I] > '9') return 0;
        for (; I < E && Text[I] >= '0' && Text[I] <= '9'; ++I)
            if (Exp10 < 1000000) Exp10 = Exp10 * 10 + (Text[I] - '0');
        if (ENeg) Exp10 = -Exp10;
    }
    // Zero leaves here as well, so that 0e99 does not end up at the cap.
    if (I != E || ND == 0) return 0;
    // The point's position relative to the first stored digit. 12.345 gives 2, so Keep = 6 and Q =
    // 123450; 0.00125 gives -2, so Keep = 2, Q = 12, and the tie on the 5 leaves the even 12.
    long long PointPos = (IntDigits > 0 ? IntDigits : -LeadingFracZeros) + Exp10;
    long long Keep = PointPos + 4;  // digits of the ten-thousandths
    if (Keep > 31) return Neg ? -AmountCap : AmountCap;
    // Keep = 0 goes on, as the first digit may still round up: 0.00006 becomes 1.
    if (Keep < 0) return 0;
    TAmount Q = 0;
    for (long long K = 0; K < Keep; ++K) Q = Q * 10 + (K < ND ? Digits[K] - '0' : 0);
    int RoundDigit = 0;
    bool Rest = Sticky;
    if (Keep < ND) {
        RoundDigit = Digits[Keep] - '0';
        for (int K = static_cast<int>(Keep) + 1; K < ND; ++K)
            if (Digits[K] != '0') Rest = true;
    }
    if (RoundDigit > 5 || (RoundDigit == 5 && (Rest || Q % 2 != 0))) ++Q;
    Q = Clamp(Q);
    return Neg ? -Q : Q;
}

bool AmountInCurrencyRange(TAmount Value) { return Value >= Currency::MinRaw && Value <= Currency::MaxRaw; }

String FormatAmount(TAmount Value) {
    if (AmountInCurrencyRange(Value)) return FormatCurr("#0.00", Currency::FromRaw(static_cast<Int64>(Value)));
    // Beyond Currency no value rounds to zero, so the sign always shows.
    TAmount Cents = ((Value < 0 ? -Value : Value) + 50) / 100;
    String Digits;
    for (TAmount Whole = Cents / 100; Whole > 0; Whole /= 10) Digits.insert(Digits.begin(), char('0' + int(Whole % 10)));
    int Frac = static_cast<int>(Cents % 100);
    String Out = Value < 0 ? "-" : "";
    Out += Digits;
    Out += FormatSettings.DecimalSeparator;
    Out += char('0' + Frac / 10);
    Out += char('0' + Frac % 10);
    return Out;
}

Currency AmountToCurr(TAmount Value) {
    if (!AmountInCurrencyRange(Value)) throw EConvertError("'" + FormatAmount(Value) + "' is outside the range of Currency");
    return Currency::FromRaw(static_cast<Int64>(Value));
}

TAmount RateOfPercent(Currency Percent) { return DivHalfEven(Percent.Raw(), 100); }

TTaxFigures CalcAmountTax(TAmount Income, TAmount TaxFree, TAmount Donation, TAmount Rate) {
    TTaxFigures F;
    F.Taxable = Clamp(Income - TaxFree - Donation);
    if (F.Taxable < 0) F.Taxable = 0;
    TAmount Product;
    // Taxable is not negative here, so the sign of Rate alone picks the cap on overflow. 1000.00
    // at 20 % is 10000000 x 2000 / 10000 = 2000000, which is 200.00.
    if (__builtin_mul_overflow(F.Taxable, Rate, &Product))
        F.Tax = Rate < 0 ? -AmountCap : AmountCap;
    else
        F.Tax = Clamp(DivHalfEven(Product, 10000));
    return F;
}
