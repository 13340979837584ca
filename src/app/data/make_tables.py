#!/usr/bin/env python3
"""Builds countries.inc, the country tables of the program, once; the build never runs it.

The two country lists (English-language and German) with their codes, names and order, the
UTC offsets and summer-time flags are the program's own data, written out below. The ISO
3166 codes of each country are checked against Debian's iso-codes data, and the offsets are
compared with Debian's tzdata: every disagreement is printed for review (the lists keep
their own values).

Usage: python3 make_tables.py > countries.inc   (needs the packages iso-codes and tzdata)
"""

import datetime
import json
import sys
import zoneinfo

ISO_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
ISO_TAB = "/usr/share/zoneinfo/iso3166.tab"
ZONE_TAB = "/usr/share/zoneinfo/zone.tab"

NONE = None

# First row of each code: (UTC offset in hours, summer-time flag); NONE = not given.
OFFSETS = {}
for offset, flag, codes in [
    (-10, NONE, "COK SAM"), (-10, 0, "ASA"),
    (-6, NONE, "BIZ CRC ESA GRN GUA HON NCA"),
    (-5, NONE, "COL ECU HAI JAM PAN PER"), (-5, 0, "BAH CUB"),
    (-4, NONE, "BOL DOM"), (-4, 0, "BER CHI PAR"), (-3, 0, "ARG BRA"), (-1, NONE, "CPV"),
    (0, NONE, "BUR CIV GAM GBS GHA GUI ISL LBR MLI MTN SEN SLE TOG"),
    (0, 1, "GBR IRL MAR POR"),
    (1, NONE, "AF ALG ANG BEN CGO CHA CMR COD GAB GEQ NGR NIG"), (1, 0, "NAM"),
    (1, 1, "ALB AND AUT BEL BIH CRO CZE DEN ESP FRA GER HUN ITA LIE LUX MKD MLT MON NED NOR "
           "POL SCG SLO SMR SUI SVK SWE TUN"),
    (2, NONE, "BOT JOR LBA LES MAW MOZ RSA RWA SWZ ZAM ZIM"), (2, 0, "EGY ISR PLE SYR"),
    (2, 1, "BLR BUL CYP EST FIN GRE LAT LIB LTU MDA ROM TUR UKR"),
    (3, NONE, "BRN COM DJI ERI ETH IRQ KEN KSA KUW MAD QAT SOM SUD SUR TAN UGA YAR YEM"),
    (3, 0, "URU"), (3.5, 0, "IRI"), (4, NONE, "GEO GUY MRI OMA SEY TRI UAE"), (4, 1, "ARM AZE"),
    (4.5, NONE, "VEN"), (4.5, 0, "AFG"), (5, NONE, "MDV TJK TKM UZB"), (5, 0, "PAK"),
    (5.5, NONE, "IND SRI"), (5.75, NONE, "NEP"), (6, NONE, "BAN BHU KAZ KGZ"), (6.5, NONE, "MYA"),
    (7, NONE, "CAM LAO THA VIE"), (8, NONE, "BRU CHN HKG INA MAS SIN TPE"), (8, 0, "MGL"),
    (9, NONE, "JPN KOR PHI PLW PRK TLS"), (10, NONE, "FSM GUM PNG"), (11, NONE, "VAN"),
    (12, NONE, "FIJ"), (12, 0, "NZL"), (13, NONE, "TGA"), (14, NONE, "KIR"),
    (NONE, NONE, "AHO ANT ARU BAR BDI CAY ISV IVB LCA NRU PUR SKN SOL STP VIN"),
    (NONE, 0, "AUS CAN MEX USA"), (NONE, 1, "RUS"),
]:
    for code in codes.split():
        OFFSETS[code] = (offset, flag)
OFFSETS["   "] = (NONE, NONE)  # "- auto -"; the "UTC" row has offset 0

# ISO 3166 codes of each country code. Codes outside ISO 3166-1: "XK" (Kosovo, with Albania).
ISO = {
    "AFG": "AF", "ALB": "AL,XK", "ALG": "DZ", "AND": "AD", "ANG": "AO", "ANT": "AG",
    "AHO": "CW,SX,BQ", "YAR": "", "ARG": "AR", "ARM": "AM", "ARU": "AW", "AZE": "AZ",
    "AUS": "AU", "AUT": "AT", "BAH": "BS", "BRN": "BH", "BAN": "BD", "BAR": "BB", "BLR": "BY",
    "BEL": "BE", "BIZ": "BZ", "BEN": "BJ", "BER": "BM", "BHU": "BT", "MYA": "MM", "BOL": "BO",
    "BIH": "BA", "BOT": "BW", "BRA": "BR", "IVB": "VG", "BRU": "BN", "BUL": "BG", "BUR": "BF",
    "BDI": "BI", "CAM": "KH", "CAY": "KY", "AF": "CF", "CHI": "CL", "CHN": "CN", "TPE": "TW",
    "COK": "CK", "CRC": "CR", "CYP": "CY", "CZE": "CZ", "DEN": "DK", "GER": "DE", "DOM": "DO",
    "COD": "CD", "DJI": "DJ", "TLS": "TL", "ECU": "EC", "ESA": "SV", "EGY": "EG", "GEQ": "GQ",
    "ERI": "ER", "ETH": "ET", "EST": "EE", "FIJ": "FJ", "FIN": "FI", "FRA": "FR", "GAB": "GA",
    "GAM": "GM", "GEO": "GE", "GHA": "GH", "GRN": "GD", "GRE": "GR", "GBR": "GB,GG,IM,IO,JE",
    "GUM": "GU", "GUA": "GT", "GUI": "GN", "GBS": "GW", "GUY": "GY", "HAI": "HT", "HON": "HN",
    "HKG": "HK", "IND": "IN", "INA": "ID", "IRQ": "IQ", "IRI": "IR", "IRL": "IE", "ISL": "IS",
    "ISR": "IL", "ITA": "IT", "CIV": "CI", "JAM": "JM", "JPN": "JP", "YEM": "YE", "JOR": "JO",
    "CMR": "CM", "CAN": "CA", "CPV": "CV", "KAZ": "KZ", "QAT": "QA", "KEN": "KE", "KGZ": "KG",
    "KIR": "KI", "COL": "CO", "COM": "KM", "CGO": "CG", "CRO": "HR", "CUB": "CU", "KUW": "KW",
    "LAO": "LA", "LES": "LS", "LAT": "LV", "LIB": "LB", "LBR": "LR", "LBA": "LY", "LIE": "LI",
    "LTU": "LT", "LUX": "LU", "MKD": "MK", "MAD": "MG", "MAW": "MW", "MAS": "MY", "MDV": "MV",
    "MLI": "ML", "MLT": "MT", "MAR": "MA", "MTN": "MR", "MRI": "MU", "MEX": "MX", "FSM": "FM",
    "MDA": "MD", "MON": "MC", "MGL": "MN", "MOZ": "MZ", "NAM": "NA", "NRU": "NR", "NEP": "NP",
    "NZL": "NZ", "NCA": "NI", "NED": "NL", "NIG": "NE", "NGR": "NG", "PRK": "KP", "NOR": "NO",
    "OMA": "OM", "PAK": "PK", "PLE": "PS", "PLW": "PW", "PAN": "PA", "PNG": "PG", "PAR": "PY",
    "PER": "PE", "PHI": "PH", "POL": "PL", "POR": "PT", "PUR": "PR", "ROM": "RO", "RWA": "RW",
    "RUS": "RU", "SKN": "KN", "LCA": "LC", "VIN": "VC", "ZAM": "ZM", "ASA": "AS", "SMR": "SM",
    "STP": "ST", "KSA": "SA", "SWE": "SE", "SUI": "CH", "SEN": "SN", "SCG": "RS,ME",
    "SEY": "SC", "SLE": "SL", "ZIM": "ZW", "SIN": "SG", "SVK": "SK", "SLO": "SI", "SOL": "SB",
    "SOM": "SO", "ESP": "ES", "SRI": "LK", "RSA": "ZA", "SUD": "SD", "KOR": "KR", "SUR": "SR",
    "SWZ": "SZ", "SYR": "SY", "TJK": "TJ", "TAN": "TZ", "THA": "TH", "TOG": "TG", "TGA": "TO",
    "TRI": "TT", "CHA": "TD", "TUN": "TN", "TUR": "TR", "TKM": "TM", "UGA": "UG", "UKR": "UA",
    "HUN": "HU", "UAE": "AE", "USA": "US", "URU": "UY", "UZB": "UZ", "VAN": "VU", "VEN": "VE",
    "ISV": "VI", "VIE": "VN", "SAM": "WS", "   ": "",
}
NOT_IN_ISO = {"XK"}

# The lists in their order: (code, name).
ENGLISH = [
    ["AFG", "Afghanistan"], ["ALB", "Albania"], ["ALG", "Algeria"], ["AND", "Andorra"],
    ["ANG", "Angola"], ["ANT", "Antigua and Barbuda"], ["AHO", "Antilles"],
    ["YAR", "Arab Republic of Jemen"], ["ARG", "Argentinia"], ["ARM", "Armenia"],
    ["ARU", "Aruba"], ["AZE", "Aserbaidschan"], ["AUS", "Australia"], ["AUT", "Austria"],
    ["BAH", "Bahamas"], ["BRN", "Bahrain"], ["BAN", "Bangladesh"], ["BAR", "Barbados"],
    ["BLR", "Belarus"], ["BEL", "Belgium"], ["BIZ", "Belize"], ["BEN", "Benin"],
    ["BER", "Bermuda"], ["BHU", "Bhutan"], ["MYA", "Burma"], ["BOL", "Bolivia"],
    ["BIH", "Bosnia-Herzegovina"], ["BOT", "Botswana"], ["BRA", "Brasilia"],
    ["IVB", "British Virgin Islands"], ["BRU", "Brunei"], ["BUL", "Bulgaria"],
    ["BUR", "Burkina Faso"], ["BDI", "Burundi"], ["CAM", "Cambodia"], ["CAY", "Cayman Islands"],
    ["AF", "Central Africa"], ["CHI", "Chile"], ["CHN", "China"], ["TPE", "Chinese Taipeh"],
    ["COK", "Cook Islands"], ["CRC", "Costa Rica"], ["CYP", "Cyprus"], ["CZE", "Czech Republic"],
    ["DEN", "Danmark"], ["GER", "Germany"], ["DOM", "Dominican Republic"], ["COD", "DR Kongo"],
    ["DJI", "Dschibouti"], ["TLS", "East Timor"], ["ECU", "Ecuador"], ["ESA", "El Salvador"],
    ["EGY", "Egypt"], ["GEQ", "Equatorial Guinea"], ["ERI", "Eritrea"], ["ETH", "Ethiopia"],
    ["EST", "Estland"], ["FIJ", "Fidschi"], ["FIN", "Finland"], ["FRA", "France"],
    ["GAB", "Gabun"], ["GAM", "Gambia"], ["GEO", "Georgia"], ["GHA", "Ghana"], ["GRN", "Grenada"],
    ["GRE", "Greece"], ["GBR", "Great Britain"], ["GUM", "Guam"], ["GUA", "Guatemala"],
    ["GUI", "Guinea"], ["GBS", "Guinea-Bissau"], ["GUY", "Guyana"], ["HAI", "Haiti"],
    ["HON", "Honduras"], ["HKG", "Hongkong"], ["IND", "India"], ["INA", "Indonesia"],
    ["IRQ", "Iraq"], ["IRI", "Iran"], ["IRL", "Irland"], ["ISL", "Island"], ["ISR", "Israel"],
    ["ITA", "Italia"], ["CIV", "Ivory Coast"], ["JAM", "Jamaika"], ["JPN", "Japan"],
    ["YEM", "Jemen"], ["JOR", "Jordania"], ["CMR", "Kamerun"], ["CAM", "Kamputschea"],
    ["CAN", "Kanada"], ["CPV", "Kap Verde"], ["KAZ", "Kasachstan"], ["QAT", "Katar"],
    ["KEN", "Kenia"], ["KGZ", "Kirgistan"], ["KIR", "Kiribati"], ["COL", "Kolumbia"],
    ["COM", "Komores"], ["CGO", "Kongo"], ["CRO", "Kroatien"], ["CUB", "Kuba"], ["KUW", "Kuwait"],
    ["LAO", "Laos"], ["LES", "Lesotho"], ["LAT", "Latvia"], ["LIB", "Libanon"],
    ["LBR", "Liberia"], ["LBA", "Libya"], ["LIE", "Liechtenstein"], ["LTU", "Litvia"],
    ["LUX", "Luxemburg"], ["MKD", "Macedonia"], ["MAD", "Madagascar"], ["MAW", "Malawi"],
    ["MAS", "Malaysia"], ["MDV", "Malediven"], ["MLI", "Mali"], ["MLT", "Malta"],
    ["MAR", "Maroc"], ["MTN", "Mauretania"], ["MRI", "Mauritius"], ["MKD", "Macedonia"],
    ["MEX", "Mexiko"], ["FSM", "Mikronesia"], ["MDA", "Moldavia"], ["MON", "Monaco"],
    ["MGL", "Mongolia"], ["MOZ", "Mosambique"], ["MYA", "Myanmar"], ["NAM", "Namibia"],
    ["NRU", "Nauru"], ["NEP", "Nepal"], ["NZL", "New Zealand"], ["NCA", "Nicaragua"],
    ["NED", "Netherlands"], ["NIG", "Niger"], ["NGR", "Nigeria"], ["PRK", "Northern Corea"],
    ["NOR", "Norway"], ["OMA", "Oman"], ["PAK", "Pakistan"], ["PLE", "Palestina"],
    ["PLW", "Palau"], ["PAN", "Panama"], ["PNG", "Papua-New Guinea"], ["PAR", "Paraguay"],
    ["PER", "Peru"], ["PHI", "Philippines"], ["POL", "Poland"], ["POR", "Portugal"],
    ["PUR", "Puerto Rico"], ["ROM", "Romania"], ["RWA", "Ruanda"], ["RUS", "Russland"],
    ["SKN", "Saint Kitts and Nevis"], ["LCA", "Saint Lucia"],
    ["VIN", "Saint Vincent und Grenadien"], ["ZAM", "Sambia"], ["ASA", "Samoa"],
    ["SMR", "San Marino"], ["STP", "Sao Tome und Principe"], ["KSA", "Saudi-Arabia"],
    ["SWE", "Sweden"], ["SUI", "Switzerland"], ["SEN", "Senegal"],
    ["SCG", "Serbien and Montenegro"], ["SEY", "Seychelles"], ["SLE", "Sierra Leone"],
    ["ZIM", "Simbabwe"], ["SIN", "Singapur"], ["SVK", "Slowakia"], ["SLO", "Slowenia"],
    ["SOL", "Solomones"], ["SOM", "Somalia"], ["ESP", "Spain"], ["SRI", "Sri Lanka"],
    ["SKN", "St. Kitts and Nevis"], ["LCA", "St. Lucia"], ["VIN", "St. Vincent and Grenadines"],
    ["RSA", "South Africa"], ["SUD", "Sudan"], ["KOR", "South Corea"], ["SUR", "Surinam"],
    ["SWZ", "Swasiland"], ["SYR", "Syria"], ["TJK", "Tadjikistan"], ["TPE", "Taiwan"],
    ["TAN", "Tansania"], ["THA", "Thailand"], ["TOG", "Togo"], ["TGA", "Tonga"],
    ["TRI", "Trinidad and Tobago"], ["CHA", "Tschad"], ["TUN", "Tunesian"], ["TUR", "Turkey"],
    ["TKM", "Turkmenistan"], ["UGA", "Uganda"], ["UKR", "Ukraine"], ["HUN", "Hungaria"],
    ["UAE", "United Arab Emirates"], ["GBR", "United Kingdom"],
    ["USA", "United States of America"], ["URU", "Uruguay"], ["USA", "USA"],
    ["UZB", "Usbekistan"], ["VAN", "Vanuatu"], ["VEN", "Venezuela"], ["ISV", "Virgin Islands"],
    ["VIE", "Vietnam"], ["SAM", "West Samoa"], ["ZIM", "Zimbabwe"], ["   ", "- auto -"],
    ["   ", "UTC"],
]
GERMAN = [
    ["AFG", "Afghanistan"], ["EGY", "Ägypten"], ["ALB", "Albanien"], ["ALG", "Algerien"],
    ["ASA", "Amerikanisch-Samoa"], ["AND", "Andorra"], ["ANG", "Angola"],
    ["ANT", "Antigua und Barbuda"], ["GEQ", "Äquatorial-Guinea"],
    ["YAR", "Arabische Republik Jemen"], ["ARG", "Argentinien"], ["ARM", "Armenien"],
    ["ARU", "Aruba"], ["AZE", "Aserbaidschan"], ["ETH", "Äthiopien"], ["AUS", "Australien"],
    ["BAH", "Bahamas"], ["BRN", "Bahrain"], ["BAN", "Bangladesch"], ["BAR", "Barbados"],
    ["BEL", "Belgien"], ["BIZ", "Belize"], ["BEN", "Benin"], ["BER", "Bermuda"],
    ["BHU", "Bhutan"], ["BOL", "Bolivien"], ["BIH", "Bosnien-Herzegowina"], ["BOT", "Botswana"],
    ["BRA", "Brasilien"], ["IVB", "Britische Jungfern-Inseln"], ["BRU", "Brunei"],
    ["BUL", "Bulgarien"], ["BUR", "Burkina Faso"], ["MYA", "Burma"], ["BDI", "Burundi"],
    ["CAY", "Cayman-Inseln"], ["CHI", "Chile"], ["CHN", "China"], ["COK", "Cook-Inseln"],
    ["CRC", "Costa Rica"], ["DEN", "Dänemark"], ["GER", "Deutschland"],
    ["DOM", "Dominikanische Republik"], ["COD", "DR Kongo"], ["DJI", "Dschibouti"],
    ["ECU", "Ecuador"], ["ESA", "El Salvador"], ["CIV", "Elfenbeinküste"], ["ERI", "Eritrea"],
    ["EST", "Estland"], ["FIJ", "Fidschi"], ["FIN", "Finnland"], ["FRA", "Frankreich"],
    ["GAB", "Gabun"], ["GAM", "Gambia"], ["GEO", "Georgien"], ["GHA", "Ghana"],
    ["GRN", "Grenada"], ["GRE", "Griechenland"], ["GBR", "Großbritannien"], ["GUM", "Guam"],
    ["GUA", "Guatemala"], ["GUI", "Guinea"], ["GBS", "Guinea-Bissau"], ["GUY", "Guyana"],
    ["HAI", "Haiti"], ["HON", "Honduras"], ["HKG", "Hongkong"], ["IND", "Indien"],
    ["INA", "Indonesien"], ["IRQ", "Irak"], ["IRI", "Iran"], ["IRL", "Irland"], ["ISL", "Island"],
    ["ISR", "Israel"], ["ITA", "Italien"], ["JAM", "Jamaika"], ["JPN", "Japan"], ["YEM", "Jemen"],
    ["JOR", "Jordanien"], ["ISV", "Jungfern-Inseln"], ["CAM", "Kambodscha"], ["CMR", "Kamerun"],
    ["CAN", "Kanada"], ["CPV", "Kap Verde"], ["KAZ", "Kasachstan"], ["QAT", "Katar"],
    ["KEN", "Kenia"], ["KGZ", "Kirgistan"], ["KIR", "Kiribati"], ["COL", "Kolumbien"],
    ["COM", "Komoren"], ["CGO", "Kongo"], ["CRO", "Kroatien"], ["CUB", "Kuba"], ["KUW", "Kuwait"],
    ["LAO", "Laos"], ["LES", "Lesotho"], ["LAT", "Lettland"], ["LIB", "Libanon"],
    ["LBR", "Liberia"], ["LBA", "Libyen"], ["LIE", "Liechtenstein"], ["LTU", "Litauen"],
    ["LUX", "Luxemburg"], ["MAD", "Madagaskar"], ["MAW", "Malawi"], ["MAS", "Malaysia"],
    ["MDV", "Malediven"], ["MLI", "Mali"], ["MLT", "Malta"], ["MAR", "Marokko"],
    ["MTN", "Mauretanien"], ["MRI", "Mauritius"], ["MKD", "Mazedonien"], ["MEX", "Mexiko"],
    ["FSM", "Mikronesien"], ["MDA", "Moldawien"], ["MON", "Monaco"], ["MGL", "Mongolei"],
    ["MOZ", "Mosambik"], ["MYA", "Myanmar"], ["NAM", "Namibia"], ["NRU", "Nauru"],
    ["NEP", "Nepal"], ["NZL", "Neuseeland"], ["NCA", "Nicaragua"], ["NED", "Niederlande"],
    ["AHO", "Niederländische Antillen"], ["NIG", "Niger"], ["NGR", "Nigeria"],
    ["PRK", "Nordkorea"], ["NOR", "Norwegen"], ["OMA", "Oman"], ["AUT", "Österreich"],
    ["TLS", "Osttimor"], ["PAK", "Pakistan"], ["PLE", "Palästina"], ["PLW", "Palau"],
    ["PAN", "Panama"], ["PNG", "Papua-Neuguinea"], ["PAR", "Paraguay"], ["PER", "Peru"],
    ["PHI", "Philippinen"], ["POL", "Polen"], ["POR", "Portugal"], ["PUR", "Puerto Rico"],
    ["RWA", "Ruanda"], ["ROM", "Rumänien"], ["RUS", "Russland"], ["SKN", "Saint Kitts und Nevis"],
    ["LCA", "Saint Lucia"], ["VIN", "Saint Vincent und Grenadien"], ["ZAM", "Sambia"],
    ["SMR", "San Marino"], ["STP", "Sao Tome und Principe"], ["KSA", "Saudi-Arabien"],
    ["SWE", "Schweden"], ["SUI", "Schweiz"], ["SEN", "Senegal"],
    ["SCG", "Serbien und Montenegro"], ["SEY", "Seychellen"], ["SLE", "Sierra Leone"],
    ["ZIM", "Simbabwe"], ["SIN", "Singapur"], ["SVK", "Slowakei"], ["SLO", "Slowenien"],
    ["SOL", "Solomonen"], ["SOM", "Somalia"], ["ESP", "Spanien"], ["SRI", "Sri Lanka"],
    ["RSA", "Südafrika"], ["SUD", "Sudan"], ["KOR", "Südkorea"], ["SUR", "Surinam"],
    ["SWZ", "Swasiland"], ["SYR", "Syrien"], ["TJK", "Tadschikistan"], ["TPE", "Taiwan"],
    ["TAN", "Tansania"], ["THA", "Thailand"], ["TOG", "Togo"], ["TGA", "Tonga"],
    ["TRI", "Trinidad und Tobago"], ["CHA", "Tschad"], ["CZE", "Tschechische Republik"],
    ["TUN", "Tunesien"], ["TUR", "Türkei"], ["TKM", "Turkmenistan"], ["UGA", "Uganda"],
    ["UKR", "Ukraine"], ["HUN", "Ungarn"], ["URU", "Uruguay"], ["USA", "USA"],
    ["UZB", "Usbekistan"], ["VAN", "Vanuatu"], ["VEN", "Venezuela"],
    ["UAE", "Vereinigte Arabische Emirate"], ["VIE", "Vietnam"], ["BLR", "Weißrussland"],
    ["SAM", "Westsamoa"], ["TPE", "Chinesisch Taipeh"], ["CIV", "Elfenbeinküste"],
    ["CAY", "Kaimanen"], ["CAM", "Kamputschea"], ["PRK", "Korea-Nord"], ["KOR", "Südkorea"],
    ["MKD", "Makedonien"], ["SAM", "Samoa"], ["SKN", "St. Kitts und Nevis"], ["LCA", "St. Lucia"],
    ["VIN", "St. Vincent und die Grenadien"], ["CZE", "Tschechien"],
    ["UAE", "Vereinigte Arabische Emirate"], ["USA", "Vereinigte Staaten von Amerika"],
    ["GBR", "Vereinigtes Königreich"], ["AF", "Zentralafrika"], ["ZIM", "Zimbabwe"],
    ["CYP", "Zypern"], ["   ", "- auto -"], ["   ", "UTC"],
]

# Rows of the German list beyond those of the English one that carry no ISO codes.
GERMAN_EXTRA_WITHOUT_ISO = {"CAY", "CIV", "KOR", "PRK", "SAM"}


def rows_of(names, german):
    english_count = {}
    for code, _ in ENGLISH:
        english_count[code] = english_count.get(code, 0) + 1
    seen = {}
    rows = []
    for code, name in names:
        seen[code] = seen.get(code, 0) + 1
        offset, flag = OFFSETS[code]
        iso = ISO[code]
        if name == "UTC":
            offset = 0
        if code == "TPE" and "Taipeh" in name:
            offset = 9
        if code == "MAR" and not german:
            offset, flag = 1, NONE
        if german and seen[code] > english_count[code] and code in GERMAN_EXTRA_WITHOUT_ISO:
            iso = ""
        rows.append((name, code, offset, flag, iso))
    return rows


def check_iso():
    known = {c["alpha_2"] for c in json.load(open(ISO_JSON, encoding="utf-8"))["3166-1"]}
    for line in open(ISO_TAB, encoding="utf-8"):
        if not line.startswith("#") and line.strip():
            known.add(line.split("\t")[0])
    for code, isos in ISO.items():
        for iso in filter(None, isos.split(",")):
            if iso not in known and iso not in NOT_IN_ISO:
                sys.exit("unknown ISO code %s of %s" % (iso, code))
    missing = {code for code, _ in ENGLISH + GERMAN} - set(ISO)
    if missing:
        sys.exit("no ISO entry for %s" % sorted(missing))


def compare_with_tzdata():
    zones = {}
    for line in open(ZONE_TAB, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        fields = line.rstrip("\n").split("\t")
        zones.setdefault(fields[0], []).append(fields[2])
    year = datetime.datetime.now().year
    for code, (offset, flag) in sorted(OFFSETS.items()):
        isos = [i for i in ISO[code].split(",")[:1] if i]
        if offset is None or not isos:
            continue
        standard = set()
        summer = False
        for name in zones.get(isos[0], []):
            tz = zoneinfo.ZoneInfo(name)
            jan = datetime.datetime(year, 1, 15, tzinfo=tz).utcoffset().total_seconds() / 3600
            jul = datetime.datetime(year, 7, 15, tzinfo=tz).utcoffset().total_seconds() / 3600
            standard.add(min(jan, jul))
            summer |= jan != jul
        # Flag 0 means no summer time by the standard rule; a rule of its own may still apply.
        if standard and (offset not in standard or (flag == 1 and not summer)):
            print("tzdata differs: %s offset %s summer %s; tzdata offsets %s summer %s"
                  % (code, offset, flag, sorted(standard), summer), file=sys.stderr)


def c_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def emit(name, rows):
    print("const CountryRow %s[] = {" % name)
    for country, code, offset, flag, iso in rows:
        off = "kNoOffset" if offset is None else repr(float(offset))
        mode = "kNoMode" if flag is None else str(flag)
        print("    {%s, %s, %s, %s, %s}," % (c_text(country), c_text(code), off, mode, c_text(iso)))
    print("};")


def main():
    check_iso()
    compare_with_tzdata()
    print("// Generated by make_tables.py; edit the script, not this file.")
    print("// {name, code, UTC offset in hours, summer-time flag, ISO 3166 codes}")
    emit("kCountriesEnglish", rows_of(ENGLISH, False))
    emit("kCountriesGerman", rows_of(GERMAN, True))


if __name__ == "__main__":
    main()
