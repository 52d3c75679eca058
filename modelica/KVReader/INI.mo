within KVReader;
package INI "Read values from an INI parameter file by key and section"
  extends Modelica.Icons.FunctionsPackage;

  pure function getReal "Real number of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input String section = "" "Section name; empty: the lines before the first header";
    output Real value "The number, with . as the decimal separator";
  external "C" value = KV_getDoubleFromINI(file, key, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The value of <code>key</code> in <code>section</code>, as a real number. <code>2.5</code>,
<code>-1e-3</code> and <code>&quot;2.5&quot;</code> are read; the decimal separator is always
<code>.</code>, whatever the language settings of the computer. An empty value reads as 0.
</p>
<p>
Stops with <code>Error when reading empty section from file &quot;<i>file</i>&quot;</code>
or <code>Error when reading section &quot;<i>section</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the section is not there, <code>Error when reading key
&quot;<i>key</i>&quot; from file &quot;<i>file</i>&quot;</code> when the section has no such key,
and <code>Error when reading double value &quot;<i>value</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the whole value is not a number.
</p>
</html>"));
  end getReal;

  pure function getInteger "Integer of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input String section = "" "Section name; empty: the lines before the first header";
    output Integer value "The integer";
  external "C" value = KV_getIntFromINI(file, key, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The value of <code>key</code> in <code>section</code>, as an integer: decimal digits with an
optional sign. An empty value reads as 0; a value beyond &plusmn;2147483647 is cut to that
limit without a message. Use <code>annotation(Evaluate=true)</code> on a parameter that sizes
an array (see <a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size
arrays</a>).
</p>
<p>
Stops with the section and key messages of
<a href=\"modelica://KVReader.INI.getReal\">getReal</a>, and with <code>Error when reading int
value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> when the whole value is
not an integer (<code>2.0</code>, <code>1e3</code>).
</p>
</html>"));
  end getInteger;

  pure function getString "Text of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input String section = "" "Section name; empty: the lines before the first header";
    output String value "The text, without a comment and without enclosing double quotes";
  external "C" value = KV_getStringFromINI(file, key, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The value of <code>key</code> in <code>section</code>, as text: blanks around it and a comment
after it removed, and a value wholly in double quotes unquoted.
</p>
<p>
Stops with the section and key messages of
<a href=\"modelica://KVReader.INI.getReal\">getReal</a>.
</p>
</html>"));
  end getString;

  annotation (Documentation(info="<html>
<p>
Functions that read one value of an <a href=\"modelica://KVReader.INIFile\">INIFile</a> by its
key and its section. In
</p>
<pre>
title = Pump test

[pump]
speed = 1450.5   ; rpm
</pre>
<p>
<code>KVReader.INI.getReal(file, &quot;speed&quot;, &quot;pump&quot;)</code> gives 1450.5 and
<code>KVReader.INI.getString(file, &quot;title&quot;)</code> gives <code>Pump test</code>: the
section argument may be left out for the lines before the first header. Keys and sections are
compared exactly, upper and lower case apart.
<a href=\"modelica://KVReader.UsersGuide.INIFiles\">INI files</a> tells which parts of an INI
file are read.
</p>
</html>"));
end INI;
